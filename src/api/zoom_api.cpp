// SPDX-License-Identifier: BSD-3-Clause
#include "zoom_api.h"

#include <cstddef>

#include "api/argument_contract.h"
#include "api/frame_pipeline.h"
#include "api/zoom_source_area.h"
#include "decode/decode_jpeg_to_yuy2.h"
#include "jpegenc/stream_bound.h"
#include "support/heap_buffer.h"

namespace {

// The plain exports are not told their buffer's size; the caller vouches for
// room for the whole stream.
constexpr int32_t kUncheckedCapacity = INT32_MAX;

}  // namespace

extern "C" ZOOM_API int32_t ZoomJPEGEx(const uint8_t* jpegData, int32_t cropWidth,
                                       int32_t cropHeight, int32_t jpegSize, uint8_t* outJpeg,
                                       int32_t outCapacity, int32_t width, int32_t height) {
  // A negative jpegSize is an empty input: nothing to decode, a black picture.
  if (!jpegzoom::IsServableCall(jpegData, jpegSize > 0, outJpeg, outCapacity, width, height)) {
    return 0;
  }
  // One block for the frame and the decoder's input copy: a call that spreads
  // its memory over fewer, larger blocks gets it back from the heap warm
  // instead of from the system as new pages each time.
  const std::size_t frameBytes = 2 * static_cast<std::size_t>(width) * height;
  jpegzoom::HeapBuffer frame(frameBytes + jpegzoom::DecodeInputBytes(jpegSize));
  if (!frame.ok()) return 0;
  // Black where no decoded picture lands; the zoom rewrites the frame from
  // its source area alone, so nothing outside that area is written first.
  const int32_t crop = jpegzoom::ClampCropWidth(cropWidth, width);
  if (!jpegzoom::DecodeJpegToYuy2(jpegData, jpegSize,
                                  jpegzoom::ZoomSourceArea(frame.data(), crop, width, height),
                                  frame.data() + frameBytes)) {
    return 0;
  }
  return jpegzoom::ZoomAndEncodeFrame(frame.data(), crop, cropHeight, outJpeg, outCapacity, width,
                                      height);
}

extern "C" ZOOM_API int32_t ZoomYUY2Ex(uint8_t* yuy2Data, int32_t cropWidth, int32_t cropHeight,
                                       uint8_t* outJpeg, int32_t outCapacity, int32_t width,
                                       int32_t height) {
  if (!jpegzoom::IsServableCall(yuy2Data, true, outJpeg, outCapacity, width, height)) return 0;
  return jpegzoom::ZoomAndEncodeFrame(yuy2Data, jpegzoom::ClampCropWidth(cropWidth, width),
                                      cropHeight, outJpeg, outCapacity, width, height);
}

extern "C" ZOOM_API int32_t ZoomJPEG(const uint8_t* jpegData, int32_t cropWidth,
                                     int32_t cropHeight, int32_t jpegSize, uint8_t* outJpeg,
                                     int32_t width, int32_t height) {
  return ZoomJPEGEx(jpegData, cropWidth, cropHeight, jpegSize, outJpeg, kUncheckedCapacity, width,
                    height);
}

extern "C" ZOOM_API int32_t ZoomYUY2(uint8_t* yuy2Data, int32_t cropWidth, int32_t cropHeight,
                                     uint8_t* outJpeg, int32_t width, int32_t height) {
  return ZoomYUY2Ex(yuy2Data, cropWidth, cropHeight, outJpeg, kUncheckedCapacity, width, height);
}

extern "C" ZOOM_API int64_t GetMaxJPEGSize(int32_t width, int32_t height) {
  if (!jpegzoom::IsServableSize(width, height)) return 0;
  return jpegzoom::MaxStreamBytes(width, height);
}
