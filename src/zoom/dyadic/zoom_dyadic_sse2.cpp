// SPDX-License-Identifier: BSD-3-Clause
#include "zoom/dyadic/zoom_dyadic_rows.h"

#if defined(JPEGZOOM_X86)
#include <emmintrin.h>

#include "zoom/zoom_pixel_pairs_sse2.h"

namespace jpegzoom {
namespace {

JPEGZOOM_TARGET("sse2") __m128i Load128(const void* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Four 32-bit sums as 16-bit blends; every sum is below 2^15.
JPEGZOOM_TARGET("sse2") void StoreFourBlends(uint16_t* p, __m128i sums) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(sums, sums));
}

#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("sse2")

// Eight pixels a register.
struct Words {
  using Vector = __m128i;
  static constexpr int32_t kLanes = 8;
  JPEGZOOM_KERNEL_TARGET static Vector Load(const uint16_t* p) { return Load128(p); }
  JPEGZOOM_KERNEL_TARGET static Vector Splat(uint16_t v) {
    return _mm_set1_epi16(static_cast<int16_t>(v));
  }
  JPEGZOOM_KERNEL_TARGET static Vector Add(Vector a, Vector b) { return _mm_add_epi16(a, b); }
  JPEGZOOM_KERNEL_TARGET static Vector MulLow(Vector a, Vector b) {
    return _mm_mullo_epi16(a, b);
  }
  JPEGZOOM_KERNEL_TARGET static __m128i ShiftCount(int32_t n) { return _mm_cvtsi32_si128(n); }
  JPEGZOOM_KERNEL_TARGET static Vector ShiftRight(Vector v, __m128i count) {
    return _mm_srl_epi16(v, count);
  }
  // U pair sums in the low and V pair sums in the high 16 bits of each pair,
  // shifted under the chroma bytes of Y0 U Y1 V.
  JPEGZOOM_KERNEL_TARGET static void StorePixels(uint8_t* out, Vector y, Vector u, Vector v) {
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i uSums = _mm_srli_epi32(_mm_madd_epi16(u, ones), 1);
    const __m128i vSums = _mm_srli_epi32(_mm_madd_epi16(v, ones), 1);
    const __m128i chroma = _mm_or_si128(uSums, _mm_slli_epi32(vSums, 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(y, _mm_slli_epi16(chroma, 8)));
  }
};

#include "zoom/dyadic/zoom_dyadic_vertical-inl.h"

#undef JPEGZOOM_KERNEL_TARGET

}  // namespace

// Four columns a step: 4-byte reads put each column's left and right samples
// side by side in 16-bit halves, and one multiply-add per component blends them.
JPEGZOOM_TARGET("sse2")
void BlendRowHorizontallySse2(const DyadicRows& rows, const uint8_t* row, uint16_t* blend) {
  const ZoomColumns& c = *rows.columns;
  const int32_t n = c.width;
  const __m128i lowBytes = _mm_set1_epi32(0x00FF00FF);
  const __m128i highHalves = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
  BlendColumnsHorizontally(rows, row, 0, c.vectorBegin, blend);
  for (int32_t j = c.vectorBegin; j < c.vectorEnd; j += 4) {
    const __m128i luma = _mm_and_si128(GatherWords4(row, c.lumaLeft + j), lowBytes);
    // U in the low and V in the high half, of the left and of the right pair.
    const __m128i left = _mm_and_si128(GatherWords4(row, c.chromaLeft + j), lowBytes);
    const __m128i right = _mm_and_si128(GatherWords4(row, c.chromaRight + j), lowBytes);
    const __m128i u = _mm_or_si128(_mm_andnot_si128(highHalves, left), _mm_slli_epi32(right, 16));
    const __m128i v = _mm_or_si128(_mm_srli_epi32(left, 16), _mm_and_si128(right, highHalves));
    const __m128i chromaWeights = Load128(rows.chromaWeights + 2 * j);
    StoreFourBlends(blend + j, _mm_madd_epi16(luma, Load128(rows.lumaWeights + 2 * j)));
    StoreFourBlends(blend + n + j, _mm_madd_epi16(u, chromaWeights));
    StoreFourBlends(blend + 2 * n + j, _mm_madd_epi16(v, chromaWeights));
  }
  BlendColumnsHorizontally(rows, row, c.vectorEnd, n, blend);
}

void BlendRowsVerticallySse2(const DyadicRows& rows, const uint16_t* upper,
                             const uint16_t* lower, DyadicVerticalWeights w, uint8_t* out) {
  BlendRowsVerticallyVector(rows, upper, lower, w, out);
}

}  // namespace jpegzoom

#endif
