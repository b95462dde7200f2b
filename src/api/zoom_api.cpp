// SPDX-License-Identifier: BSD-3-Clause
#include "zoom_api.h"

#include <cstddef>

#include "api/argument_contract.h"
#include "api/frame_pipeline.h"
#include "api/picture_pipeline.h"
#include "api/zoom_source_area.h"
#include "decode/decode_jpeg_to_yuy2.h"
#include "jpegenc/stream_bound.h"
#include "support/heap_buffer.h"
#include "support/status.h"

namespace {

// The plain exports are not told their buffer's size; the caller vouches for
// room for the whole stream.
constexpr int32_t kUncheckedCapacity = INT32_MAX;

// The plain exports tell every failure by a length of 0.
int32_t LengthOrZero(const jpegzoom::Result<int32_t>& stream) {
  return stream.ok() ? stream.value : 0;
}

}  // namespace

extern "C" ZOOM_API int32_t ZoomJPEGEx(const uint8_t* jpegData, int32_t cropWidth,
                                       int32_t cropHeight, int32_t jpegSize, uint8_t* outJpeg,
                                       int32_t outCapacity, int32_t width, int32_t height) {
  // A negative jpegSize is an empty input: nothing to decode, a black picture.
  if (!jpegzoom::IsServableCall(jpegData, jpegSize > 0, outJpeg, outCapacity, width, height)) {
    return 0;
  }
  const int32_t crop = jpegzoom::ClampCropWidth(cropWidth, width);
  // The zoom reads the picture's rows while the decoder still holds them, so
  // no working frame is filled first.
  const jpegzoom::Yuy2Area read = jpegzoom::ZoomSourceArea(nullptr, crop, width, height);
  jpegzoom::Result<int32_t> stream{jpegzoom::Status::kNoMemory, 0};
  const auto zoomAndEncode = [&](const jpegzoom::PictureView& picture) {
    stream = jpegzoom::ZoomAndEncodePicture(picture, crop, cropHeight, outJpeg, outCapacity, width,
                                            height, jpegzoom::DetectSimdLevel());
    return stream.status;
  };
  const jpegzoom::DecodeReport report =
      jpegzoom::DecodeJpegPicture(jpegData, jpegSize, {width, read.rows}, {}, zoomAndEncode);
  return report.outcome == jpegzoom::DecodeOutcome::kNoMemory ? 0 : LengthOrZero(stream);
}

extern "C" ZOOM_API int32_t ZoomYUY2Ex(uint8_t* yuy2Data, int32_t cropWidth, int32_t cropHeight,
                                       uint8_t* outJpeg, int32_t outCapacity, int32_t width,
                                       int32_t height) {
  if (!jpegzoom::IsServableCall(yuy2Data, true, outJpeg, outCapacity, width, height)) return 0;
  return LengthOrZero(jpegzoom::ZoomAndEncodeFrame(yuy2Data,
                                                   jpegzoom::ClampCropWidth(cropWidth, width),
                                                   cropHeight, outJpeg, outCapacity, width, height));
}

// With INT32_MAX as capacity, the encoder is not held to the real size of outJpeg. A buffer of
// GetMaxJPEGSize bytes has room for any stream of this frame size.
extern "C" ZOOM_API int32_t ZoomJPEG(const uint8_t* jpegData, int32_t cropWidth,
                                     int32_t cropHeight, int32_t jpegSize, uint8_t* outJpeg,
                                     int32_t width, int32_t height) {
  return ZoomJPEGEx(jpegData, cropWidth, cropHeight, jpegSize, outJpeg, kUncheckedCapacity, width,
                    height);
}

// The same demand on outJpeg applies here, and yuy2Data is overwritten as in ZoomYUY2Ex.
extern "C" ZOOM_API int32_t ZoomYUY2(uint8_t* yuy2Data, int32_t cropWidth, int32_t cropHeight,
                                     uint8_t* outJpeg, int32_t width, int32_t height) {
  return ZoomYUY2Ex(yuy2Data, cropWidth, cropHeight, outJpeg, kUncheckedCapacity, width, height);
}

// Gives 0 for a size that the exports refuse. The region exports compare outCapacity with the same
// bound to decide whether to encode straight into the output.
extern "C" ZOOM_API int64_t GetMaxJPEGSize(int32_t width, int32_t height) {
  if (!jpegzoom::IsServableSize(width, height)) return 0;
  return jpegzoom::MaxStreamBytes(width, height);
}
