// SPDX-License-Identifier: BSD-3-Clause
#include "whole_decode_pipeline.h"

#include <cstddef>

#include "api/argument_contract.h"
#include "api/frame_pipeline.h"
#include "decode/decode_jpeg_to_yuy2.h"
#include "reference/reference_frame_pipeline.h"
#include "zoom_api.h"

namespace jpegzoom::testing {

bool DecodeWholeJpegToYuy2(const uint8_t* jpegData, int32_t jpegSize, const Yuy2Area& area) {
  // DecodeJpegToYuy2Checked is given this buffer along with jpegData; it is sized by
  // DecodeInputBytes, lives for the one call and is never shared between calls.
  std::vector<uint8_t> inputCopy(DecodeInputBytes(jpegSize));
  DecodeLimits limits;
  limits.everyRow = true;
  // Any outcome but kNoMemory counts as true, so a damaged or picture-less JPEG still goes on to
  // be zoomed.
  return DecodeJpegToYuy2Checked(jpegData, jpegSize, area, limits, inputCopy.data()).outcome !=
         DecodeOutcome::kNoMemory;
}

std::vector<uint8_t> ZoomJpegByWholeDecode(const uint8_t* jpegData, int32_t jpegSize,
                                           int32_t cropWidth, int32_t width, int32_t height) {
  // One byte stands in for the output, giving IsServableCall a non-null pointer and a capacity of
  // 1. The real size is asked for only once width and height have passed that check.
  std::vector<uint8_t> out(1);
  if (!IsServableCall(jpegData, jpegSize > 0, out.data(), 1, width, height)) return {};
  std::vector<uint8_t> frame(2 * static_cast<size_t>(width) * height);
  if (!DecodeWholeJpegToYuy2(jpegData, jpegSize, {frame.data(), width, width, height})) return {};
  out.resize(static_cast<size_t>(GetMaxJPEGSize(width, height)));
  const int32_t length =
      ReferenceZoomAndEncodeFrame(frame.data(), ClampCropWidth(cropWidth, width), 0, out.data(),
                                  static_cast<int32_t>(out.size()), width, height);
  out.resize(static_cast<size_t>(length));
  return out;
}

std::vector<uint8_t> ZoomJpegByExport(const uint8_t* jpegData, int32_t jpegSize,
                                      int32_t cropWidth, int32_t width, int32_t height) {
  const int64_t bound = GetMaxJPEGSize(width, height);
  // Where GetMaxJPEGSize gives no positive bound, one byte keeps the pointer valid and ZoomJPEGEx
  // itself gets to refuse the arguments.
  std::vector<uint8_t> out(static_cast<size_t>(bound > 0 ? bound : 1));
  const int32_t length = ZoomJPEGEx(jpegData, cropWidth, 0, jpegSize, out.data(),
                                    static_cast<int32_t>(out.size()), width, height);
  out.resize(static_cast<size_t>(length > 0 ? length : 0));
  return out;
}

}  // namespace jpegzoom::testing
