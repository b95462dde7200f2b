// SPDX-License-Identifier: BSD-3-Clause
#include "zoom/dyadic/zoom_dyadic_rows.h"
#include "zoom/dyadic/zoom_dyadic_shuffle_plan.h"

#if defined(JPEGZOOM_X86)
#include <immintrin.h>

#include <cstddef>

namespace jpegzoom {
namespace {

JPEGZOOM_TARGET("avx2") __m256i Load256(const void* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

JPEGZOOM_TARGET("avx2") void Store256(void* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Sixteen blends of (left, right) samples picked out of the 16-byte window at
// p, which both 128-bit lanes see.
JPEGZOOM_TARGET("avx2") __m256i BlendWindow(const uint8_t* p, __m256i shuffle, __m256i weight) {
  const __m256i window =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  return _mm256_maddubs_epi16(_mm256_shuffle_epi8(window, shuffle), weight);
}

// Pixel pairs [first, end) of a row into the Y, U and V planes, sixteen pairs
// a step.
JPEGZOOM_TARGET("avx2")
void SplitPairs(const uint8_t* row, int32_t first, int32_t end, uint8_t* luma, uint8_t* u,
                uint8_t* v) {
  // Per 128-bit lane of four pairs: their Y, then U, then V bytes.
  const __m256i pick = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 5, 9, 13, 3, 7, 11, 15, 0,
                                        2, 4, 6, 8, 10, 12, 14, 1, 5, 9, 13, 3, 7, 11, 15);
  // Eight pairs as 16 Y bytes, 8 U bytes, 8 V bytes.
  const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 6, 3, 7);
  int32_t q = first;
  for (; q + 16 <= end; q += 16) {
    const __m256i a = _mm256_permutevar8x32_epi32(
        _mm256_shuffle_epi8(Load256(row + 4 * q), pick), order);
    const __m256i b = _mm256_permutevar8x32_epi32(
        _mm256_shuffle_epi8(Load256(row + 4 * q + 32), pick), order);
    Store256(luma + 2 * q, _mm256_permute2x128_si256(a, b, 0x20));
    const __m256i chroma =
        _mm256_permute4x64_epi64(_mm256_permute2x128_si256(a, b, 0x31), _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(u + q), _mm256_castsi256_si128(chroma));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + q), _mm256_extracti128_si256(chroma, 1));
  }
  for (; q < end; ++q) {
    luma[2 * q] = row[4 * q];
    u[q] = row[4 * q + 1];
    luma[2 * q + 1] = row[4 * q + 2];
    v[q] = row[4 * q + 3];
  }
}

#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("avx2")

// Sixteen pixels a register; each 128-bit lane holds eight, and the lanes
// write consecutive output bytes.
struct Words {
  using Vector = __m256i;
  static constexpr int32_t kLanes = 16;
  JPEGZOOM_KERNEL_TARGET static Vector Load(const uint16_t* p) { return Load256(p); }
  JPEGZOOM_KERNEL_TARGET static Vector Splat(uint16_t v) {
    return _mm256_set1_epi16(static_cast<int16_t>(v));
  }
  JPEGZOOM_KERNEL_TARGET static Vector Add(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
  JPEGZOOM_KERNEL_TARGET static Vector MulLow(Vector a, Vector b) {
    return _mm256_mullo_epi16(a, b);
  }
  JPEGZOOM_KERNEL_TARGET static __m128i ShiftCount(int32_t n) { return _mm_cvtsi32_si128(n); }
  JPEGZOOM_KERNEL_TARGET static Vector ShiftRight(Vector v, __m128i count) {
    return _mm256_srl_epi16(v, count);
  }
  JPEGZOOM_KERNEL_TARGET static void StorePixels(uint8_t* out, Vector y, Vector u, Vector v) {
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i uSums = _mm256_srli_epi32(_mm256_madd_epi16(u, ones), 1);
    const __m256i vSums = _mm256_srli_epi32(_mm256_madd_epi16(v, ones), 1);
    const __m256i chroma = _mm256_or_si256(uSums, _mm256_slli_epi32(vSums, 16));
    Store256(out, _mm256_or_si256(y, _mm256_slli_epi16(chroma, 8)));
  }
};

#include "zoom/dyadic/zoom_dyadic_vertical-inl.h"

#undef JPEGZOOM_KERNEL_TARGET

}  // namespace

// The row's samples are first split into Y, U and V planes, where the
// samples of each 16-column step of a block fit one 16-byte window per plane
// for every k below 1; then a byte shuffle per plane lines up each column's
// (left, right) samples and one multiply-add of bytes blends them.
JPEGZOOM_TARGET("avx2")
void BlendRowHorizontallyShuffled(const DyadicRows& rows, const uint8_t* row, uint16_t* blend) {
  const ShufflePlan& plan = *rows.shuffle;
  const ShuffleBlocks& b = plan.blocks;
  const int32_t n = rows.columns->width;
  SplitPairs(row, plan.firstPair, plan.endPair, plan.lumaPlane, plan.uPlane, plan.vPlane);
  // Held in locals, which the stores into the blends cannot change.
  __m256i lumaShuffle[2], chromaShuffle[2], lumaWeight[2], chromaWeight[2];
  const uint8_t* luma[2];
  const uint8_t* u[2];
  const uint8_t* v[2];
  for (int s = 0; s < ShuffleBlocks::kSteps; ++s) {
    lumaShuffle[s] = Load256(b.lumaShuffle[s]);
    chromaShuffle[s] = Load256(b.chromaShuffle[s]);
    lumaWeight[s] = Load256(b.lumaWeight[s]);
    chromaWeight[s] = Load256(b.chromaWeight[s]);
    luma[s] = plan.lumaPlane + b.lumaBase[s];
    u[s] = plan.uPlane + b.chromaBase[s];
    v[s] = plan.vPlane + b.chromaBase[s];
  }
  const std::ptrdiff_t lumaAdvance = b.advance, chromaAdvance = b.advance / 2;
  const int32_t end = b.end;
  for (int32_t j = 0; j < end; j += ShuffleBlocks::kColumns) {
    for (int s = 0; s < ShuffleBlocks::kSteps; ++s) {
      uint16_t* at = blend + j + 16 * s;
      Store256(at, BlendWindow(luma[s], lumaShuffle[s], lumaWeight[s]));
      Store256(at + n, BlendWindow(u[s], chromaShuffle[s], chromaWeight[s]));
      Store256(at + 2 * n, BlendWindow(v[s], chromaShuffle[s], chromaWeight[s]));
      luma[s] += lumaAdvance;
      u[s] += chromaAdvance;
      v[s] += chromaAdvance;
    }
  }
  BlendColumnsHorizontally(rows, row, end, n, blend);
}

void BlendRowsVerticallyAvx2(const DyadicRows& rows, const uint16_t* upper,
                             const uint16_t* lower, DyadicVerticalWeights w, uint8_t* out) {
  BlendRowsVerticallyVector(rows, upper, lower, w, out);
}

}  // namespace jpegzoom

#endif
