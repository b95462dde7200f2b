// SPDX-License-Identifier: BSD-3-Clause
#include "api/picture_pipeline.h"

#include <algorithm>
#include <cstddef>

#include "decode/picture_row_ring.h"
#include "jpegenc/yuy2_jpeg_encoder.h"
#include "zoom/zoom_read_area.h"
#include "zoom/zoom_row_writer.h"

namespace jpegzoom {
namespace {

// Turns a picture into a JPEG by letting the encoder ask for rows through a callback, one band at
// a time. The callback answers with pointers, either straight into a ring of packed source rows
// or, when the zoom changes the picture, into a band buffer that the row writer fills from that
// ring.
constexpr int32_t kBandRows = 8;

// The most consecutive source rows that the output rows of one band read.
int32_t RowsReadByABand(const ZoomRowWriter& writer, int32_t height) {
  // Starting at 1 keeps the result positive even when height is 0 and no band is visited.
  int32_t most = 1;
  for (int32_t first = 0; first < height; first += kBandRows) {
    int32_t lowest = height, highest = 0;
    // The last band may be short: at height 20 it covers rows 16 to 19 only.
    for (int32_t i = first; i < std::min(first + kBandRows, height); ++i) {
      lowest = std::min(lowest, LowestRead(writer.plan(i)));
      highest = std::max(highest, HighestRead(writer.plan(i)));
    }
    // Both ends count: a band reading rows 3 to 7 needs 5 rows.
    most = std::max(most, highest - lowest + 1);
  }
  return most;
}

}  // namespace

Result<int32_t> ZoomAndEncodePicture(const PictureView& picture, int32_t cropWidth,
                                     int32_t cropHeight, uint8_t* outJpeg, int32_t outCapacity,
                                     int32_t width, int32_t height, SimdLevel level) {
  const ZoomWindow window{0, 0, cropWidth, cropHeight};
  const int32_t columns = ZoomReadAreaOf(window, width, height).columns;
  const auto encode = [&](BandRowsFn bandRows) {
    return EncodeYuy2BandsToJpeg(bandRows, width, height, outJpeg, outCapacity, level);
  };

  if (IsIdentityZoom(width, window)) {
    // The encoder gets pointers into the ring itself, so a whole band of rows must stay held at
    // once.
    PictureRowRing ring(picture, width, columns, kBandRows, level);
    if (!ring.ok()) return {Status::kNoMemory, 0};
    return encode([&](int32_t first, int32_t count, const uint8_t* rows[kBandRows]) {
      for (int32_t r = 0; r < count; ++r) rows[r] = ring.Row(first + r);
    });
  }

  ZoomRowWriter writer(width, height, window, level);
  if (!writer.ok()) return {Status::kNoMemory, 0};
  // The ring's size comes from the writer's plans, hence the check on the writer first.
  PictureRowRing ring(picture, width, columns, RowsReadByABand(writer, height), level);
  // YUY2 takes two bytes a pixel: width 640 gives 1280 bytes a row and 10240 a band.
  const std::size_t rowBytes = 2 * static_cast<std::size_t>(width);
  HeapBuffer bandStorage(rowBytes * kBandRows);
  if (!ring.ok() || !bandStorage.ok()) return {Status::kNoMemory, 0};
  uint8_t* outs[kBandRows];
  for (int32_t r = 0; r < kBandRows; ++r) outs[r] = bandStorage.data() + rowBytes * r;
  const auto sourceRow = [&](int32_t row) { return ring.Row(row); };
  return encode([&](int32_t first, int32_t count, const uint8_t* rows[kBandRows]) {
    writer.WriteRowsDown(first, count, sourceRow, outs);
    // The same buffers serve every band, so these rows hold only until the next call overwrites
    // them.
    for (int32_t r = 0; r < count; ++r) rows[r] = outs[r];
  });
}

}  // namespace jpegzoom
