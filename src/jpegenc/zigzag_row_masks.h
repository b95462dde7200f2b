// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_FAST_ZIGZAG_ROW_MASKS_H
#define JPEGZOOM_JPEGENC_FAST_ZIGZAG_ROW_MASKS_H

#include <cstdint>

#include "jpegenc/jpeg_tables.h"

namespace jpegzoom {

// Entry [r][m] holds, for the set bits i of m, the zigzag bits of row r,
// column i: a natural-order nonzero mask becomes a zigzag-order one with a
// look-up per row, on the scalar ports that the transform kernels leave idle.
inline constexpr struct ZigzagRowMasks {
  uint64_t bits[8][256];
  constexpr ZigzagRowMasks() : bits() {
    for (int r = 0; r < 8; ++r) {
      for (int m = 0; m < 256; ++m) {
        for (int i = 0; i < 8; ++i) {
          if ((m >> i) & 1) bits[r][m] |= uint64_t{1} << zigzagPosition[8 * r + i];
        }
      }
    }
  }
} zigzagRowMasks;

}  // namespace jpegzoom

#endif
