// SPDX-License-Identifier: BSD-3-Clause
#include "decode/pack_kernels.h"

#if defined(JPEGZOOM_X86)
#include <emmintrin.h>

namespace jpegzoom {

// Sixteen pixels a step, the rest one by one.
JPEGZOOM_TARGET("sse2")
void InterleaveRowSse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t columns,
                       uint8_t* out) {
  int32_t j = 0;
  const __m128i neutral = _mm_set1_epi8(static_cast<char>(kNeutralChroma));
  // j stays a multiple of 16, so j / 2 is exact and the tail starts on an even pixel, which takes
  // U: 35 columns leave pixels 32 to 34.
  for (; j + 16 <= columns; j += 16) {
    const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + j));
    __m128i chroma = neutral;
    if (u != nullptr) {
      // Eight bytes of each chroma row serve sixteen pixels; a full 16-byte load could run past
      // the row's end.
      chroma = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + j / 2)),
                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + j / 2)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * j), _mm_unpacklo_epi8(luma, chroma));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * j + 16),
                     _mm_unpackhi_epi8(luma, chroma));
  }
  InterleaveRowScalar(y, u, v, j, columns, out);
}

JPEGZOOM_TARGET("sse2") void FillBlackPixelsSse2(uint8_t* row, int32_t begin, int32_t end) {
  int32_t j = begin;
  const __m128i black = _mm_set1_epi16(static_cast<short>(kNeutralChroma << 8));
  // Any begin will do, odd ones too, since black is the same two bytes at every pixel; with begin
  // >= end nothing is written.
  for (; j + 8 <= end; j += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * j), black);
  }
  FillBlackPixelsScalar(row, j, end);
}

}  // namespace jpegzoom

#endif
