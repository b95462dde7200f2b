// SPDX-License-Identifier: BSD-3-Clause
// The last step of the AVX-512 transform kernels: a quantised block's
// natural-order coefficients into the coder's form (quantized_block.h),
// thirty-two at a time. Included by a kernel file after it defines
// JPEGZOOM_KERNEL_TARGET (AVX-512 F, VL, BW and DQ).
#ifndef JPEGZOOM_JPEGENC_QUANTIZED_BLOCK_STORE_AVX512_INL_H
#define JPEGZOOM_JPEGENC_QUANTIZED_BLOCK_STORE_AVX512_INL_H

#include "jpegenc/quantized_block.h"
#include "jpegenc/zigzag_row_masks.h"
#include "support/target_attributes.h"

namespace jpegzoom {
namespace {

// The category of each magnitude a (0 to 2047): the exponent of a as a float,
// less that of 1, plus 1; 0 stays 0 by the saturating subtraction. The
// unpacks and the pack work within 128-bit lanes and undo each other.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m512i CategoriesAvx512(__m512i a) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i low = _mm512_castps_si512(_mm512_cvtepi32_ps(_mm512_unpacklo_epi16(a, zero)));
  const __m512i high = _mm512_castps_si512(_mm512_cvtepi32_ps(_mm512_unpackhi_epi16(a, zero)));
  const __m512i exponents = _mm512_packs_epi32(_mm512_srli_epi32(low, 23), _mm512_srli_epi32(high, 23));
  return _mm512_subs_epu16(exponents, _mm512_set1_epi16(126));
}

// Natural indices 32h to 32h + 31 of the block.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void StoreCoefficientsAvx512(__m512i natural, int h,
                                                                           QuantizedBlock& out) {
  const __m512i magnitude = _mm512_abs_epi16(natural);
  const __m512i category = CategoriesAvx512(magnitude);
  const __m512i base = _mm512_load_si512(sixteenTimesZigzag.ofNatural + 32 * h);
  _mm512_storeu_si512(out.symbolBase + 32 * h, _mm512_add_epi16(base, category));
  const __m512i lowOnes = _mm512_sub_epi16(_mm512_sllv_epi16(_mm512_set1_epi16(1), category),
                                           _mm512_set1_epi16(1));
  // magnitude ^ (lowOnes & sign): negative values take the complement of
  // the magnitude, v - 1.
  constexpr int kXorWhereBoth = 0x78;
  _mm512_storeu_si512(out.amplitude + 32 * h,
                      _mm512_ternarylogic_epi32(magnitude, lowOnes, _mm512_srai_epi16(natural, 15),
                                                kXorWhereBoth));
}

// The natural-order nonzero mask comes from one test per half block; the
// zigzag one from a look-up per row, on the scalar ports that the transform
// leaves idle.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void StoreQuantizedBlockAvx512(__m512i natural0, __m512i natural1,
                                                                             QuantizedBlock& out) {
  StoreCoefficientsAvx512(natural0, 0, out);
  StoreCoefficientsAvx512(natural1, 1, out);
  // Two 32-bit masks rather than one of 64 bits, which 32-bit x86 lacks.
  const uint32_t low = _cvtmask32_u32(_mm512_test_epi16_mask(natural0, natural0));
  const uint32_t high = _cvtmask32_u32(_mm512_test_epi16_mask(natural1, natural1));
  uint64_t zigzag = 0;
  for (int r = 0; r < 4; ++r) {
    zigzag |= zigzagRowMasks.bits[r][(low >> (8 * r)) & 0xFF] |
              zigzagRowMasks.bits[r + 4][(high >> (8 * r)) & 0xFF];
  }
  out.nonzeroZigzag = zigzag;
  out.dc = static_cast<int16_t>(_mm_cvtsi128_si32(_mm512_castsi512_si128(natural0)));
}

}  // namespace
}  // namespace jpegzoom

#endif
