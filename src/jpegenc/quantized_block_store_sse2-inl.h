// SPDX-License-Identifier: BSD-3-Clause
// The last step of the SSE2 transform kernels: a quantised block's natural-
// order rows into the coder's form (quantized_block.h). Included by a kernel
// file after it defines JPEGZOOM_KERNEL_TARGET.
#ifndef JPEGZOOM_JPEGENC_QUANTIZED_BLOCK_STORE_SSE2_INL_H
#define JPEGZOOM_JPEGENC_QUANTIZED_BLOCK_STORE_SSE2_INL_H

#include <emmintrin.h>

#include "jpegenc/quantized_block.h"
#include "jpegenc/zigzag_row_masks.h"
#include "support/target_attributes.h"

namespace jpegzoom {
namespace {

// The category of each magnitude a (0 to 2047): the exponent of a as a float,
// less that of 1, plus 1; 0 stays 0 by the saturating subtraction.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m128i CategoriesSse2(__m128i a) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = _mm_castps_si128(_mm_cvtepi32_ps(_mm_unpacklo_epi16(a, zero)));
  const __m128i high = _mm_castps_si128(_mm_cvtepi32_ps(_mm_unpackhi_epi16(a, zero)));
  const __m128i exponents = _mm_packs_epi32(_mm_srli_epi32(low, 23), _mm_srli_epi32(high, 23));
  return _mm_subs_epu16(exponents, _mm_set1_epi16(126));
}

// Row v holds natural indices 8v to 8v + 7.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void StoreQuantizedRowsSse2(const __m128i* rows,
                                                                          QuantizedBlock& out) {
  uint64_t naturalZeros = 0;
  for (int v = 0; v < 8; ++v) {
    const __m128i row = rows[v];
    const __m128i sign = _mm_srai_epi16(row, 15);
    const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(row, sign), sign);
    const __m128i base = _mm_add_epi16(
        _mm_load_si128(reinterpret_cast<const __m128i*>(sixteenTimesZigzag.ofNatural + 8 * v)),
        _mm_and_si128(sign, _mm_set1_epi16(kNegativeSlot)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.symbolBase + 8 * v),
                     _mm_add_epi16(base, CategoriesSse2(magnitude)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.amplitude + 8 * v), _mm_add_epi16(row, sign));
    if (v % 2 == 1) {
      // Saturating packs keep every nonzero coefficient nonzero.
      const __m128i bytes = _mm_packs_epi16(rows[v - 1], row);
      const uint32_t bits =
          static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
      naturalZeros |= static_cast<uint64_t>(bits) << (16 * (v / 2));
    }
  }
  uint64_t zigzag = 0;
  for (int r = 0; r < 8; ++r) zigzag |= zigzagRowMasks.bits[r][(~naturalZeros >> (8 * r)) & 0xFF];
  out.nonzeroZigzag = zigzag;
  out.dc = static_cast<int16_t>(_mm_cvtsi128_si32(rows[0]));
}

}  // namespace
}  // namespace jpegzoom

#endif
