// SPDX-License-Identifier: BSD-3-Clause
#include "api/frame_pipeline.h"

#include <cstddef>
#include <cstring>

#include "jpegenc/stream_bound.h"
#include "jpegenc/yuy2_jpeg_encoder.h"
#include "support/heap_buffer.h"
#include "zoom/zoom_yuy2_fast.h"

namespace jpegzoom {

Result<int32_t> ZoomAndEncodeFrame(uint8_t* frame, int32_t cropWidth, int32_t cropHeight,
                                   uint8_t* outJpeg, int32_t outCapacity, int32_t width,
                                   int32_t height) {
  return ZoomAndEncodeFrameAtLevel(frame, cropWidth, cropHeight, outJpeg, outCapacity, width,
                                   height, DetectSimdLevel());
}

Result<int32_t> ZoomAndEncodeFrameAtLevel(uint8_t* frame, int32_t cropWidth, int32_t cropHeight,
                                          uint8_t* outJpeg, int32_t outCapacity, int32_t width,
                                          int32_t height, SimdLevel level) {
  const ZoomWindow window{0, 0, cropWidth, cropHeight};
  // Any stream fits: the frame can be zoomed where it lies.
  if (outCapacity >= MaxStreamBytes(width, height)) {
    if (ZoomYuy2InPlaceAtLevel(frame, width, height, window, level) != Status::kOk) {
      return {Status::kNoMemory, 0};
    }
    return EncodeYuy2ToJpeg(frame, width, height, outJpeg, outCapacity, level);
  }
  // Otherwise the frame takes the zoom only after a stream that fitted, so
  // that a retry with more room zooms the same picture.
  HeapBuffer zoomed(2 * static_cast<std::size_t>(width) * height);
  if (!zoomed.ok() || ZoomYuy2AtLevel(frame, zoomed.data(), width, height, window, level) != Status::kOk) {
    return {Status::kNoMemory, 0};
  }
  const Result<int32_t> stream =
      EncodeYuy2ToJpeg(zoomed.data(), width, height, outJpeg, outCapacity, level);
  if (stream.ok()) std::memcpy(frame, zoomed.data(), zoomed.size());
  return stream;
}

}  // namespace jpegzoom
