// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_PIXEL_PAIRS_NEON_H
#define JPEGZOOM_ZOOM_ZOOM_PIXEL_PAIRS_NEON_H

#include <arm_neon.h>

#include <cstdint>
#include <cstring>

namespace jpegzoom {

// The four bytes of row at each of four offsets, one per lane.
inline uint32x4_t GatherWords4(const uint8_t* row, const int32_t* offsets) {
  uint32_t words[4];
  for (int t = 0; t < 4; ++t) std::memcpy(&words[t], row + offsets[t], sizeof words[t]);
  return vld1q_u32(words);
}

}  // namespace jpegzoom

#endif
