// SPDX-License-Identifier: BSD-3-Clause
#include "reference/reference_frame_pipeline.h"

#include <cstddef>

#include "reference/jpeg_encoder.h"
#include "reference/split_yuy2_to_planar422.h"
#include "reference/zoom_yuy2_in_place.h"
#include "support/heap_buffer.h"

namespace jpegzoom {

// Runs the reference path on one frame: zoom, split into planes, encode. The zoom works in place,
// so the caller's frame is changed even when a later stage fails; a failure gives 0 instead of a
// stream length.
int32_t ReferenceZoomAndEncodeFrame(uint8_t* frame, int32_t cropWidth, int32_t cropHeight,
                                    uint8_t* outJpeg, int32_t outCapacity, int32_t width,
                                    int32_t height) {
  if (ZoomYuy2InPlace(frame, width, height, ZoomWindow{0, 0, cropWidth, cropHeight}) != Status::kOk) {
    return 0;
  }
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  HeapBuffer yPlane(pixels);
  HeapBuffer uPlane(pixels / 2);
  HeapBuffer vPlane(pixels / 2);
  if (!yPlane.ok() || !uPlane.ok() || !vPlane.ok()) return 0;
  SplitYuy2ToPlanar422(frame, width, height, yPlane.data(), uPlane.data(), vPlane.data());

  // EncodePlanar422ToJpeg leaves length untouched on failure, so this 0 becomes the failure
  // result.
  int32_t length = 0;
  EncodePlanar422ToJpeg(yPlane.data(), uPlane.data(), vPlane.data(), width, height, outJpeg,
                        outCapacity, length);
  return length;
}

}  // namespace jpegzoom
