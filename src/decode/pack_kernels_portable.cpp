// SPDX-License-Identifier: BSD-3-Clause
#include "decode/pack_kernels.h"

namespace jpegzoom {

// Pixels [begin, columns) of a row: luma, then U for even and V for odd
// pixels; a null u stands for neutral chroma.
void InterleaveRowScalar(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t begin,
                         int32_t columns, uint8_t* out) {
  for (int32_t j = begin; j < columns; ++j) {
    out[2 * j] = y[j];
    if (u == nullptr) {
      out[2 * j + 1] = kNeutralChroma;
    } else {
      out[2 * j + 1] = (j % 2 == 0) ? u[j / 2] : v[(j - 1) / 2];
    }
  }
}

void InterleaveRowPortable(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t columns,
                           uint8_t* out) {
  InterleaveRowScalar(y, u, v, 0, columns, out);
}

void FillBlackPixelsScalar(uint8_t* row, int32_t begin, int32_t end) {
  for (int32_t j = begin; j < end; ++j) {
    row[2 * j] = 0x00;
    row[2 * j + 1] = kNeutralChroma;
  }
}

}  // namespace jpegzoom
