// SPDX-License-Identifier: BSD-3-Clause
#include "reference/split_yuy2_to_planar422.h"

#include <cstddef>

namespace jpegzoom {

// Walks the frame row by row, sending even bytes to Y and odd bytes alternately to U and V.
void SplitYuy2ToPlanar422(const uint8_t* frame, int32_t width, int32_t height, uint8_t* yPlane,
                          uint8_t* uPlane, uint8_t* vPlane) {
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* s = frame + static_cast<std::size_t>(r) * 2 * width;
    const std::size_t y = static_cast<std::size_t>(r) * width;
    // Chroma rows are half as long: at width 4, row 2 starts at y = 8 but c = 4.
    const std::size_t c = y / 2;
    for (int32_t x = 0; x < width; ++x) {
      yPlane[y + x] = s[2 * x];
      if ((x & 1) == 0) {
        uPlane[c + x / 2] = s[2 * x + 1];
      } else {
        vPlane[c + (x - 1) / 2] = s[2 * x + 1];
      }
    }
  }
}

}  // namespace jpegzoom
