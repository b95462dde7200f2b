// SPDX-License-Identifier: BSD-3-Clause
#include "jpeg_reference_cases.h"

#include <algorithm>

#include "reference_io.h"
#include "zoom_api.h"

namespace jpegzoom::dll_test {

// Runs JPEG cases through the ZoomJPEG export, and writes and reads the section of the reference
// file that holds them. The writer runs each case as it stores it, so the outputs come from the
// build that writes; the reader hands them back for another build to be compared with. Each run
// starts with a buffer of the size GetMaxJPEGSize gives and cuts it to the returned length, a
// negative status leaving it empty.
Bytes RunJpegCase(const JpegCase& c) {
  Bytes out(static_cast<std::size_t>(GetMaxJPEGSize(c.width, c.height)));
  const int32_t length = ZoomJPEG(c.nullData ? nullptr : c.jpeg.data(), c.cropWidth, c.height,
                                  c.jpegSize, out.data(), c.width, c.height);
  out.resize(static_cast<std::size_t>(std::max(length, 0)));
  return out;
}

void AppendJpegSection(const std::vector<JpegCase>& cases, Bytes& file) {
  Append32(static_cast<uint32_t>(cases.size()), file);
  for (const JpegCase& c : cases) {
    AppendString(c.name, file);
    // ReadJpegSection takes these fields in the same order, with nullData stored as 0 or 1; a
    // change here needs the same change there.
    for (const int32_t field : {c.jpegSize, static_cast<int32_t>(c.nullData), c.width, c.height,
                                c.cropWidth}) {
      Append32(static_cast<uint32_t>(field), file);
    }
    AppendBlock(c.jpeg, file);
    AppendBlock(RunJpegCase(c), file);
  }
}

bool ReadJpegSection(const Bytes& file, std::size_t& offset, std::vector<JpegCase>& cases,
                     std::vector<Bytes>& outputs) {
  // The reader moves the caller's offset, which ends up at the start of the next section.
  ReferenceReader reader(file, offset);
  const uint32_t count = reader.Next32();
  // Checking ok() here ends the loop early when a cut file still announces a large count.
  for (uint32_t i = 0; i < count && reader.ok(); ++i) {
    JpegCase c;
    c.name = reader.NextString();
    c.jpegSize = reader.NextInt();
    c.nullData = reader.NextInt() != 0;
    c.width = reader.NextInt();
    c.height = reader.NextInt();
    c.cropWidth = reader.NextInt();
    c.jpeg = reader.NextBlock();
    outputs.push_back(reader.NextBlock());
    cases.push_back(std::move(c));
  }
  return reader.ok();
}

}  // namespace jpegzoom::dll_test
