// SPDX-License-Identifier: BSD-3-Clause
#include "api/frame_pipeline.h"

#include "jpegenc/yuy2_jpeg_encoder.h"
#include "zoom/zoom_yuy2_fast.h"

namespace jpegzoom {

int32_t ZoomAndEncodeFrame(uint8_t* frame, int32_t cropWidth, int32_t cropHeight, uint8_t* outJpeg,
                           int32_t outCapacity, int32_t width, int32_t height) {
  return ZoomAndEncodeFrameAtLevel(frame, cropWidth, cropHeight, outJpeg, outCapacity, width,
                                   height, DetectSimdLevel());
}

int32_t ZoomAndEncodeFrameAtLevel(uint8_t* frame, int32_t cropWidth, int32_t cropHeight,
                                  uint8_t* outJpeg, int32_t outCapacity, int32_t width,
                                  int32_t height, SimdLevel level) {
  if (ZoomYuy2InPlaceAtLevel(frame, width, height, ZoomWindow{0, 0, cropWidth, cropHeight},
                             level) != 0) {
    return 0;
  }
  int32_t length = 0;
  EncodeYuy2ToJpeg(frame, width, height, outJpeg, outCapacity, length, level);
  return length;
}

}  // namespace jpegzoom
