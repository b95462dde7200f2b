// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_PIXEL_PAIRS_SSE2_H
#define JPEGZOOM_ZOOM_ZOOM_PIXEL_PAIRS_SSE2_H

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "support/target_attributes.h"

namespace jpegzoom {

// The four bytes of row at each of four offsets, one per 32-bit lane.
JPEGZOOM_TARGET("sse2") inline __m128i GatherWords4(const uint8_t* row, const int32_t* offsets) {
  int32_t words[4];
  for (int t = 0; t < 4; ++t) std::memcpy(&words[t], row + offsets[t], sizeof words[t]);
  return _mm_setr_epi32(words[0], words[1], words[2], words[3]);
}

// A 4-byte read at a sample's offset holds the sample in byte 0 and the
// sample 2 bytes on (the next luma, or the V after a U) in byte 2.
JPEGZOOM_TARGET("sse2") inline __m128i SampleByte0(__m128i words) { return _mm_and_si128(words, _mm_set1_epi32(0xFF)); }
JPEGZOOM_TARGET("sse2") inline __m128i SampleByte2(__m128i words) {
  return _mm_and_si128(_mm_srli_epi32(words, 16), _mm_set1_epi32(0xFF));
}

// The samples four output pixels blend from one source row, one per 32-bit
// lane: left and right luma, U and V.
struct RowSamples {
  __m128i lumaLeft;
  __m128i lumaRight;
  __m128i uLeft;
  __m128i uRight;
  __m128i vLeft;
  __m128i vRight;
};

// From 4-byte reads at the left luma, left chroma and right chroma offsets.
JPEGZOOM_TARGET("sse2") inline RowSamples SamplesFromWords(__m128i luma, __m128i chromaLeft, __m128i chromaRight) {
  return {SampleByte0(luma),        SampleByte2(luma),        SampleByte0(chromaLeft),
          SampleByte0(chromaRight), SampleByte2(chromaLeft), SampleByte2(chromaRight)};
}

// Stores four output pixels (two pairs) from their truncated luma and chroma
// values, one per 32-bit lane: the low 8 bits of each, and per pair the two
// pixels' U and V summed and halved.
JPEGZOOM_TARGET("sse2") inline void StoreTwoPixelPairs(uint8_t* out, __m128i y, __m128i u, __m128i v) {
  const __m128i low = _mm_set1_epi32(0xFF);
  y = _mm_and_si128(y, low);
  u = _mm_and_si128(u, low);
  v = _mm_and_si128(v, low);
  // Lanes 0 and 2 get u0 + u1 and u2 + u3; lanes 1 and 3 get v0 + v1, v2 + v3.
  const __m128i uSums = _mm_add_epi32(u, _mm_shuffle_epi32(u, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m128i vSums = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m128i evenLanes = _mm_set_epi32(0, -1, 0, -1);
  const __m128i chroma = _mm_srli_epi32(
      _mm_or_si128(_mm_and_si128(evenLanes, uSums), _mm_andnot_si128(evenLanes, vSums)), 1);
  // Y in the low byte, chroma in the high byte of each pixel's 16 bits; the
  // sign extension keeps the signed pack from saturating.
  const __m128i words = _mm_or_si128(y, _mm_slli_epi32(chroma, 8));
  const __m128i signedWords = _mm_srai_epi32(_mm_slli_epi32(words, 16), 16);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(signedWords, signedWords));
}

}  // namespace jpegzoom

#endif
