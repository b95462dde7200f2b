// SPDX-License-Identifier: BSD-3-Clause
#include "decode/pack_kernels.h"

#if defined(JPEGZOOM_ARM64)
#include <arm_neon.h>

namespace jpegzoom {

// Packs rows to YUYV sixteen pixels a step and blackens row ends eight a step with NEON; the
// scalar kernels finish from the index where each loop stops.
void InterleaveRowNeon(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t columns,
                       uint8_t* out) {
  int32_t j = 0;
  for (; j + 16 <= columns; j += 16) {
    uint8x16x2_t pixels;
    pixels.val[0] = vld1q_u8(y + j);
    // vzip1q_u8 takes only the low halves, so the zero padding never reaches a pixel.
    pixels.val[1] = u == nullptr ? vdupq_n_u8(kNeutralChroma)
                                 : vzip1q_u8(vcombine_u8(vld1_u8(u + j / 2), vdup_n_u8(0)),
                                             vcombine_u8(vld1_u8(v + j / 2), vdup_n_u8(0)));
    vst2q_u8(out + 2 * j, pixels);
  }
  InterleaveRowScalar(y, u, v, j, columns, out);
}

void FillBlackPixelsNeon(uint8_t* row, int32_t begin, int32_t end) {
  int32_t j = begin;
  // 0x8000 stored little-endian is the bytes 00 80: luma 0, then neutral chroma.
  const uint16x8_t black = vdupq_n_u16(kNeutralChroma << 8);
  for (; j + 8 <= end; j += 8) vst1q_u8(row + 2 * j, vreinterpretq_u8_u16(black));
  FillBlackPixelsScalar(row, j, end);
}

}  // namespace jpegzoom

#endif
