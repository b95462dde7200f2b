// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_GST_REGION_REFERENCE_H
#define JPEGZOOM_TESTS_GST_REGION_REFERENCE_H

// What the library's region exports make of a frame or a JPEG, called
// directly: the element's output must be exactly this.
#include <cstdint>
#include <vector>

#include "zoom_api.h"

namespace jpegzoom::testing {

struct Window {
  int32_t cropWidth;
  int32_t left = 0;
  int32_t top = 0;
  int32_t inputRange = ZOOM_RANGE_FULL;
};

struct RegionOutput {
  int32_t status;
  std::vector<uint8_t> jpeg;
};

RegionOutput RegionZoomYuy2(const std::vector<uint8_t>& frame, const Window& window, int32_t width,
                            int32_t height);
RegionOutput RegionZoomJpeg(const std::vector<uint8_t>& jpeg, const Window& window, int32_t width,
                            int32_t height, int64_t maxPicturePixels = 0, int32_t maxScans = 0);

}  // namespace jpegzoom::testing

#endif
