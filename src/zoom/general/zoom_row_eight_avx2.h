// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_ROW_EIGHT_AVX2_H
#define JPEGZOOM_ZOOM_ZOOM_ROW_EIGHT_AVX2_H

// What the AVX2 and AVX-512 row kernels share: eight columns a step, their
// samples in 32-bit lanes of 256-bit registers. AVX2 code, for CPUs that
// have it.
#include <immintrin.h>

#include <cstdint>

#include "support/target_attributes.h"
#include "zoom/zoom_columns.h"

namespace jpegzoom {

// The samples eight output pixels blend from one source row, one per lane.
struct Samples8 {
  __m256i lumaLeft;
  __m256i lumaRight;
  __m256i uLeft;
  __m256i uRight;
  __m256i vLeft;
  __m256i vRight;
};

JPEGZOOM_TARGET("avx2") JPEGZOOM_ALWAYS_INLINE __m256i Load256(const void* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

JPEGZOOM_TARGET("avx2") JPEGZOOM_ALWAYS_INLINE __m256i LoadTwo128(const uint8_t* low,
                                                                 const uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

JPEGZOOM_TARGET("avx2") JPEGZOOM_ALWAYS_INLINE __m256i Gather8(const uint8_t* row,
                                                              const int32_t* offsets) {
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), Load256(offsets), 1);
}

// Groups `group` and group + 1 (columns j to j + 7): a byte shuffle per
// sample in each group's 16-byte windows, or 4-byte gathers where a window
// does not hold the group's samples.
JPEGZOOM_TARGET("avx2") JPEGZOOM_ALWAYS_INLINE Samples8 LoadSamples8(const uint8_t* row,
                                                                   const ZoomColumns& c,
                                                                   int32_t j, int32_t group) {
  const int32_t lumaLow = c.lumaWindow[group], lumaHigh = c.lumaWindow[group + 1];
  const int32_t chromaLow = c.chromaWindow[group], chromaHigh = c.chromaWindow[group + 1];
  if ((lumaLow | lumaHigh | chromaLow | chromaHigh) < 0) {
    const __m256i lowByte = _mm256_set1_epi32(0xFF);
    const __m256i luma = Gather8(row, c.lumaLeft + j);
    const __m256i left = Gather8(row, c.chromaLeft + j);
    const __m256i right = Gather8(row, c.chromaRight + j);
    return {_mm256_and_si256(luma, lowByte),  _mm256_and_si256(_mm256_srli_epi32(luma, 16), lowByte),
            _mm256_and_si256(left, lowByte),  _mm256_and_si256(right, lowByte),
            _mm256_and_si256(_mm256_srli_epi32(left, 16), lowByte),
            _mm256_and_si256(_mm256_srli_epi32(right, 16), lowByte)};
  }
  const __m256i luma = LoadTwo128(row + lumaLow, row + lumaHigh);
  const __m256i chroma = LoadTwo128(row + chromaLow, row + chromaHigh);
  const auto pick = [&](__m256i window, int32_t kind) JPEGZOOM_TARGET("avx2") {
    return _mm256_shuffle_epi8(window, Load256(GroupShuffle(c, group, kind)));
  };
  return {pick(luma, kLumaLeft), pick(luma, kLumaRight), pick(chroma, kULeft),
          pick(chroma, kURight), pick(chroma, kVLeft),   pick(chroma, kVRight)};
}

// Stores eight output pixels (four pairs) from their truncated values: the
// low 8 bits of each, and per pair the two pixels' U and V summed and halved.
// The values are blends of bytes with weights that sum to 1 (to within a few
// units in the last place), so they lie in [0, 255] and are their own low 8
// bits; the packs, which saturate, keep them as they are.
JPEGZOOM_TARGET("avx2") JPEGZOOM_ALWAYS_INLINE void StorePixelPairs8(uint8_t* out, __m256i y,
                                                                   __m256i u, __m256i v) {
  // Per 128-bit half: U0..U3 and V0..V3 as 16-bit words, then the sums of
  // adjacent words, halved: U01, U23, V01, V23; in pair order U01, V01, U23, V23.
  const __m256i sums = _mm256_madd_epi16(_mm256_packus_epi32(u, v), _mm256_set1_epi16(1));
  const __m256i chroma = _mm256_shuffle_epi32(_mm256_srli_epi32(sums, 1), _MM_SHUFFLE(3, 1, 2, 0));
  const __m256i words = _mm256_or_si256(y, _mm256_slli_epi32(chroma, 8));
  // Each lane's 16 bits, in order: the pack works within 128-bit halves.
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(words, words), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
}

}  // namespace jpegzoom

#endif
