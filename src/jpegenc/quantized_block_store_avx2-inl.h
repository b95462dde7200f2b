// SPDX-License-Identifier: BSD-3-Clause
// The last step of the AVX2 transform kernels: a quantised block's
// natural-order coefficients stored in either form of quantized_block.h, the
// coder's entries (BlockForm::kWithEntries) sixteen coefficients at a time.
// Included by a kernel file after it defines JPEGZOOM_KERNEL_TARGET.
#ifndef JPEGZOOM_JPEGENC_QUANTIZED_BLOCK_STORE_AVX2_INL_H
#define JPEGZOOM_JPEGENC_QUANTIZED_BLOCK_STORE_AVX2_INL_H

#include <immintrin.h>

#include "jpegenc/quantized_block.h"
#include "jpegenc/zigzag_row_masks.h"
#include "support/target_attributes.h"

namespace jpegzoom {
namespace {

// The category of each magnitude a (0 to 2047): the exponent of a as a float,
// less that of 1, plus 1; 0 stays 0 by the saturating subtraction. The
// unpacks and the pack work within 128-bit lanes and undo each other.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m256i CategoriesAvx2(__m256i a) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = _mm256_castps_si256(_mm256_cvtepi32_ps(_mm256_unpacklo_epi16(a, zero)));
  const __m256i high = _mm256_castps_si256(_mm256_cvtepi32_ps(_mm256_unpackhi_epi16(a, zero)));
  const __m256i exponents = _mm256_packs_epi32(_mm256_srli_epi32(low, 23), _mm256_srli_epi32(high, 23));
  return _mm256_subs_epu16(exponents, _mm256_set1_epi16(126));
}

// The symbol bases of negative coefficients: sixteenTimesZigzag plus
// kNegativeSlot, for a blend instead of a mask and an addition.
inline constexpr struct NegativeSymbolBases {
  alignas(32) int16_t ofNatural[64];
  constexpr NegativeSymbolBases() : ofNatural() {
    for (int k = 0; k < 64; ++k) ofNatural[k] = static_cast<int16_t>(sixteenTimesZigzag.ofNatural[k] + kNegativeSlot);
  }
} negativeSymbolBases;

// The entries of natural indices 16q to 16q + 15 of the block.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void StoreEntriesAvx2(__m256i natural, int q, QuantizedBlock& out) {
  const __m256i sign = _mm256_srai_epi16(natural, 15);
  const __m256i base = _mm256_blendv_epi8(
      _mm256_load_si256(reinterpret_cast<const __m256i*>(sixteenTimesZigzag.ofNatural + 16 * q)),
      _mm256_load_si256(reinterpret_cast<const __m256i*>(negativeSymbolBases.ofNatural + 16 * q)), sign);
  const __m256i category = CategoriesAvx2(_mm256_abs_epi16(natural));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.symbolBase + 16 * q), _mm256_add_epi16(base, category));
  // (v - 1 when negative, else v) | (the category above kCategoryShift unless
  // negative).
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.amplitude + 16 * q),
                      _mm256_or_si256(_mm256_andnot_si256(sign, _mm256_slli_epi16(category, kCategoryShift)),
                                      _mm256_add_epi16(natural, sign)));
}

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE uint64_t NonzeroZigzagMaskAvx2(const __m256i* rows) {
  // Saturating packs keep every nonzero coefficient nonzero.
  const __m256i zero = _mm256_setzero_si256();
  const uint32_t low = static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_packs_epi16(rows[0], rows[1]), zero)));
  const uint32_t high = static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_packs_epi16(rows[2], rows[3]), zero)));
  const uint64_t nonzero = ~((static_cast<uint64_t>(high) << 32) | low);
  // packs works per 128-bit lane: byte j of the mask covers row kRowOfByte[j].
  constexpr int kRowOfByte[8] = {0, 2, 1, 3, 4, 6, 5, 7};
  uint64_t zigzag = 0;
  for (int j = 0; j < 8; ++j) {
    zigzag |= zigzagRowMasks.bits[kRowOfByte[j]][(nonzero >> (8 * j)) & 0xFF];
  }
  return zigzag;
}

// natural[q] holds natural indices 16q to 16q + 15.
template <BlockForm kForm>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void StoreQuantizedBlockAvx2(const __m256i* natural,
                                                                           QuantizedBlock& out) {
  if constexpr (kForm == BlockForm::kValues) {
    for (int q = 0; q < 4; ++q) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.natural + 16 * q), natural[q]);
    }
  } else {
    out.dc = static_cast<int16_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(natural[0])));
    for (int q = 0; q < 4; ++q) StoreEntriesAvx2(natural[q], q, out);
  }
  out.nonzeroZigzag = NonzeroZigzagMaskAvx2(natural);
}

}  // namespace
}  // namespace jpegzoom

#endif
