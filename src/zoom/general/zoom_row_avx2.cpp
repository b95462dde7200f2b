// SPDX-License-Identifier: BSD-3-Clause
// The general zoom's AVX2 row kernel: eight columns a step, each component's
// blends in two registers of four doubles, with the grouping of Blend.
#include "zoom/general/zoom_row_kernels.h"

#if defined(JPEGZOOM_X86)
#include <immintrin.h>

#include <utility>

#include "zoom/general/zoom_row_eight_avx2.h"

namespace jpegzoom {
namespace {

// Only AVX2 itself: FMA would fuse the products and sums and change bytes.
#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("avx2")

struct Blends {
  struct Weights {
    __m256d fy;
    __m256d wy;
  };
  JPEGZOOM_KERNEL_TARGET static Weights RowWeights(double fy, double wy) {
    return {_mm256_set1_pd(fy), _mm256_set1_pd(wy)};
  }
  template <int kHalf>
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static __m256d HalfAsDoubles(__m256i lanes) {
    return _mm256_cvtepi32_pd(kHalf == 0 ? _mm256_castsi256_si128(lanes)
                                         : _mm256_extracti128_si256(lanes, 1));
  }
  template <int kHalf>
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static __m128i BlendHalf(
      __m256i p00, __m256i p10, __m256i p01, __m256i p11, const double* fx, const double* wx,
      const Weights& w) {
    const __m256d fxv = _mm256_loadu_pd(fx + 4 * kHalf);
    const __m256d wxv = _mm256_loadu_pd(wx + 4 * kHalf);
    __m256d t = _mm256_mul_pd(_mm256_mul_pd(HalfAsDoubles<kHalf>(p10), w.wy), fxv);
    t = _mm256_add_pd(t, _mm256_mul_pd(_mm256_mul_pd(HalfAsDoubles<kHalf>(p00), w.wy), wxv));
    t = _mm256_add_pd(t, _mm256_mul_pd(_mm256_mul_pd(HalfAsDoubles<kHalf>(p01), wxv), w.fy));
    t = _mm256_add_pd(t, _mm256_mul_pd(_mm256_mul_pd(HalfAsDoubles<kHalf>(p11), w.fy), fxv));
    return _mm256_cvttpd_epi32(t);
  }
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static __m256i Blend8(
      __m256i p00, __m256i p10, __m256i p01, __m256i p11, const double* fx, const double* wx,
      const Weights& w) {
    return _mm256_set_m128i(BlendHalf<1>(p00, p10, p01, p11, fx, wx, w),
                            BlendHalf<0>(p00, p10, p01, p11, fx, wx, w));
  }
  template <int kHalf>
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static __m128i BlendHorizontalHalf(
      __m256i p00, __m256i p10, const double* fx, const double* wx) {
    return _mm256_cvttpd_epi32(
        _mm256_add_pd(_mm256_mul_pd(HalfAsDoubles<kHalf>(p10), _mm256_loadu_pd(fx + 4 * kHalf)),
                      _mm256_mul_pd(HalfAsDoubles<kHalf>(p00), _mm256_loadu_pd(wx + 4 * kHalf))));
  }
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static __m256i BlendHorizontal8(
      __m256i p00, __m256i p10, const double* fx, const double* wx) {
    return _mm256_set_m128i(BlendHorizontalHalf<1>(p00, p10, fx, wx),
                            BlendHorizontalHalf<0>(p00, p10, fx, wx));
  }
};

#include "zoom/general/zoom_row_run-inl.h"
#include "zoom/general/zoom_row_eight-inl.h"

#undef JPEGZOOM_KERNEL_TARGET

}  // namespace

void ZoomRowAvx2(const ZoomColumns& columns, int32_t begin, int32_t end,
                 const ZoomRowSources& row, uint8_t* out) {
  ZoomRowEight(columns, begin, end, row, out);
}

void ZoomRowRunAvx2(const ZoomColumns& columns, int32_t begin, int32_t end,
                  const ZoomRowSources* rows, int32_t count, uint32_t shared, uint8_t* const* outs) {
  ZoomRowRun<EightColumns>(columns, begin, end, rows, count, shared, outs);
}

}  // namespace jpegzoom

#endif
