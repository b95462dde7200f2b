// SPDX-License-Identifier: BSD-3-Clause
// The last step of the AVX-512 transform kernels: a quantised block's
// natural-order coefficients stored in either form of quantized_block.h, the
// coder's entries (BlockForm::kWithEntries) thirty-two coefficients at a time. Included by a
// kernel file after it defines JPEGZOOM_KERNEL_TARGET (AVX-512 F, VL, BW, DQ).
#ifndef JPEGZOOM_JPEGENC_QUANTIZED_BLOCK_STORE_AVX512_INL_H
#define JPEGZOOM_JPEGENC_QUANTIZED_BLOCK_STORE_AVX512_INL_H

#include "jpegenc/quantized_block.h"
#include "jpegenc/zigzag_row_masks.h"
#include "support/target_attributes.h"

namespace jpegzoom {
namespace {

// The bit length c of each magnitude a (0 to 2047), as c | c << kCategoryShift
// (what the symbol base and the amplitude each add), from two look-ups: of
// a / 32 in a table of 64 words (vpermt2w reads six index bits), of a % 32 in
// one of 32 (vpermw reads five); a / 32 > 0 outweighs the low bits, and the
// unsigned maximum orders the words as it orders c.
constexpr uint16_t CategoryWord(int c) { return static_cast<uint16_t>(c | c << kCategoryShift); }

inline constexpr struct CategoryWords {
  alignas(64) uint16_t ofHigh[64];  // of the bit length of j, plus 5 for j > 0
  alignas(64) uint16_t ofLow[32];   // of the bit length of j
  constexpr CategoryWords() : ofHigh(), ofLow() {
    for (int j = 1; j < 64; ++j) ofHigh[j] = CategoryWord(5 + static_cast<int>(Category(static_cast<int16_t>(j))));
    for (int j = 0; j < 32; ++j) ofLow[j] = CategoryWord(static_cast<int>(Category(static_cast<int16_t>(j))));
  }
} categoryWords;

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m512i CategoriesAvx512(__m512i a) {
  const __m512i high = _mm512_permutex2var_epi16(_mm512_load_si512(categoryWords.ofHigh), _mm512_srli_epi16(a, 5),
                                                 _mm512_load_si512(categoryWords.ofHigh + 32));
  const __m512i low = _mm512_permutexvar_epi16(a, _mm512_load_si512(categoryWords.ofLow));
  return _mm512_max_epu16(high, low);
}

// The entries of natural indices 32h to 32h + 31 of the block. Their parts
// are disjoint bits (16 x zigzag position, the category below 16,
// kNegativeSlot above both; the amplitude bits below kCategoryShift), so
// ternary logic joins them; its destination and the merge-masked
// subtraction's are values that die there, which spares GCC register copies.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void StoreEntriesAvx512(__m512i natural, int h,
                                                                           QuantizedBlock& out) {
  constexpr int kFirstOrSecondAndThird = 0xF8;
  constexpr int kSecondOrFirstAndThird = 0xEC;
  const __mmask32 negative = _mm512_movepi16_mask(natural);
  const __m512i category = CategoriesAvx512(_mm512_abs_epi16(natural));
  const __m512i belowShift = _mm512_set1_epi16((1 << kCategoryShift) - 1);
  const __m512i zigzag = _mm512_load_si512(sixteenTimesZigzag.ofNatural + 32 * h);
  const __m512i base =
      _mm512_mask_blend_epi16(negative, zigzag, _mm512_add_epi16(zigzag, _mm512_set1_epi16(kNegativeSlot)));
  _mm512_storeu_si512(out.symbolBase + 32 * h,
                      _mm512_ternarylogic_epi32(base, category, belowShift, kFirstOrSecondAndThird));
  // v | the category above kCategoryShift, or v - 1 when negative.
  const __m512i positive = _mm512_ternarylogic_epi32(
      category, natural, _mm512_andnot_si512(belowShift, _mm512_set1_epi16(-1)), kSecondOrFirstAndThird);
  _mm512_storeu_si512(out.amplitude + 32 * h,
                      _mm512_mask_sub_epi16(positive, negative, natural, _mm512_set1_epi16(1)));
}

// Word k is the natural index of zigzag position k: vpermt2w over a block's
// two halves puts the block in zigzag order.
inline constexpr struct NaturalOfZigzagWords {
  alignas(64) int16_t index[64];
  constexpr NaturalOfZigzagWords() : index() {
    for (int k = 0; k < 64; ++k) index[k] = naturalOfZigzag.index[k];
  }
} naturalOfZigzagWords;

// The zigzag-order nonzero mask. With the values, from a test of the block
// permuted to zigzag order: fewer instructions than a table look-up per row
// (about 25 a block), 4 % of the kernel's time. With the entries, whose
// categories keep the vector ports busy, the look-ups per row of a test per
// half block run on the scalar ports and cost less than two more permutes.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE uint64_t NonzeroZigzagByPermute(__m512i natural0, __m512i natural1) {
  const __m512i zigzag0 =
      _mm512_permutex2var_epi16(natural0, _mm512_load_si512(naturalOfZigzagWords.index), natural1);
  const __m512i zigzag1 =
      _mm512_permutex2var_epi16(natural0, _mm512_load_si512(naturalOfZigzagWords.index + 32), natural1);
  // Two 32-bit masks rather than one of 64 bits, which 32-bit x86 lacks.
  const uint32_t low = _cvtmask32_u32(_mm512_test_epi16_mask(zigzag0, zigzag0));
  const uint32_t high = _cvtmask32_u32(_mm512_test_epi16_mask(zigzag1, zigzag1));
  return (static_cast<uint64_t>(high) << 32) | low;
}

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE uint64_t NonzeroZigzagByRows(__m512i natural0, __m512i natural1) {
  const uint32_t low = _cvtmask32_u32(_mm512_test_epi16_mask(natural0, natural0));
  const uint32_t high = _cvtmask32_u32(_mm512_test_epi16_mask(natural1, natural1));
  uint64_t zigzag = 0;
  for (int r = 0; r < 4; ++r) {
    zigzag |= zigzagRowMasks.bits[r][(low >> (8 * r)) & 0xFF] |
              zigzagRowMasks.bits[r + 4][(high >> (8 * r)) & 0xFF];
  }
  return zigzag;
}

template <BlockForm kForm>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void StoreQuantizedBlockAvx512(__m512i natural0, __m512i natural1,
                                                                             QuantizedBlock& out) {
  if constexpr (kForm == BlockForm::kValues) {
    _mm512_storeu_si512(out.natural, natural0);
    _mm512_storeu_si512(out.natural + 32, natural1);
    out.nonzeroZigzag = NonzeroZigzagByPermute(natural0, natural1);
  } else {
    out.dc = static_cast<int16_t>(_mm_cvtsi128_si32(_mm512_castsi512_si128(natural0)));
    StoreEntriesAvx512(natural0, 0, out);
    StoreEntriesAvx512(natural1, 1, out);
    out.nonzeroZigzag = NonzeroZigzagByRows(natural0, natural1);
  }
}

}  // namespace
}  // namespace jpegzoom

#endif
