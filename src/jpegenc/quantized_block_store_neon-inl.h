// SPDX-License-Identifier: BSD-3-Clause
// The last step of the NEON transform kernels: a quantised block's natural-
// order rows into the coder's form (quantized_block.h).
#ifndef JPEGZOOM_JPEGENC_QUANTIZED_BLOCK_STORE_NEON_INL_H
#define JPEGZOOM_JPEGENC_QUANTIZED_BLOCK_STORE_NEON_INL_H

#include <arm_neon.h>

#include "jpegenc/quantized_block.h"
#include "jpegenc/zigzag_row_masks.h"

namespace jpegzoom {
namespace {

// Bit i set where coefficient i of the row is nonzero.
inline uint32_t NonzeroBits(int16x8_t row) {
  const uint16x8_t bits = {1, 2, 4, 8, 16, 32, 64, 128};
  return vaddvq_u16(vandq_u16(vtstq_s16(row, row), bits));
}

// Row v holds natural indices 8v to 8v + 7.
inline void StoreQuantizedRowsNeon(const int16x8_t* rows, QuantizedBlock& out) {
  uint64_t zigzag = 0;
  for (int v = 0; v < 8; ++v) {
    const uint16x8_t magnitude = vreinterpretq_u16_s16(vabsq_s16(rows[v]));
    const uint16x8_t category = vsubq_u16(vdupq_n_u16(16), vclzq_u16(magnitude));
    const uint16x8_t sign = vreinterpretq_u16_s16(vshrq_n_s16(rows[v], 15));
    const uint16x8_t base = vaddq_u16(vreinterpretq_u16_s16(vld1q_s16(sixteenTimesZigzag.ofNatural + 8 * v)),
                                      vandq_u16(sign, vdupq_n_u16(kNegativeSlot)));
    vst1q_u16(out.symbolBase + 8 * v, vaddq_u16(base, category));
    vst1q_u16(out.amplitude + 8 * v, vaddq_u16(vreinterpretq_u16_s16(rows[v]), sign));
    zigzag |= zigzagRowMasks.bits[v][NonzeroBits(rows[v])];
  }
  out.nonzeroZigzag = zigzag;
  out.dc = vgetq_lane_s16(rows[0], 0);
}

}  // namespace
}  // namespace jpegzoom

#endif
