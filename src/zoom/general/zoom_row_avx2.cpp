// SPDX-License-Identifier: BSD-3-Clause
// The general zoom's AVX2 row kernel: eight columns a step, each component's
// blends in two registers of four doubles, with the grouping of Blend.
#include "zoom/general/zoom_row_kernels.h"

#if defined(JPEGZOOM_X86)
#include <immintrin.h>

#include <cstring>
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
#include "zoom/general/zoom_row_products_avx2-inl.h"

// The row-run kernel's own AVX2 step, for runs of three and four rows that
// share sources at most once (where it measured faster than the pass above)
// and for steps above 1, where the lane moves do not reach. Four doubles a register leave too few
// registers to hold two source rows' samples for all three components, and
// the compiler spilled them. Here a step stages each source row's samples as
// 32-bit lanes on the stack once (the conversions to doubles then read them
// from there, which needs no lane extraction), blends one component and half
// at a time with the source rows taken top down, each row's sum in a register
// of its own, and stages the truncated values for the stores at the end. Each
// row's products and sums are those of Blend, in its order: a row's upper
// terms come from an earlier source row than its lower ones.
// The sample kinds of each component, left and right.
constexpr int32_t kLeftKind[3] = {kLumaLeft, kULeft, kVLeft};
constexpr int32_t kRightKind[3] = {kLumaRight, kURight, kVRight};

template <int32_t kRows, uint32_t kShared>
JPEGZOOM_KERNEL_TARGET void ZoomRowRunStaged(const ZoomColumns& c, int32_t begin, int32_t end,
                                             const ZoomRowSources* rows, uint8_t* const* outs) {
  using Shape = RunShape<kRows, kShared>;
  const RunSources<kRows, kShared> run(rows);
  const auto& sources = run.sources;
  const auto& fy = run.fy;
  const auto& wy = run.wy;
  for (int32_t j = begin, group = (begin - c.vectorBegin) / 4; j < end; j += 8, group += 2) {
    alignas(32) int32_t samples[Shape::kSources][kShuffleKinds][8];
    for (int32_t k = 0; k < Shape::kSources; ++k) {
      const Samples8 s = LoadSamples8(sources[k], c, j, group);
      const __m256i kinds[kShuffleKinds] = {s.lumaLeft, s.lumaRight, s.uLeft,
                                            s.uRight,   s.vLeft,     s.vRight};
      for (int32_t kind = 0; kind < kShuffleKinds; ++kind) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(samples[k][kind]), kinds[kind]);
      }
    }
    alignas(32) int32_t blended[kRows][3][8];
    for (int32_t component = 0; component < 3; ++component) {
      const double* fxs = (component == 0 ? c.lumaFx : c.chromaFx) + j;
      const double* wxs = (component == 0 ? c.lumaWx : c.chromaWx) + j;
      for (int32_t half = 0; half < 2; ++half) {
        const __m256d fx = _mm256_loadu_pd(fxs + 4 * half);
        const __m256d wx = _mm256_loadu_pd(wxs + 4 * half);
        const auto widen = [&](int32_t k, int32_t kind) JPEGZOOM_KERNEL_TARGET {
          return _mm256_cvtepi32_pd(
              _mm_load_si128(reinterpret_cast<const __m128i*>(samples[k][kind] + 4 * half)));
        };
        __m256d t[kRows];
        for (int32_t k = 0; k < Shape::kSources; ++k) {
          const __m256d left = widen(k, kLeftKind[component]);
          const __m256d right = widen(k, kRightKind[component]);
          for (int32_t r = 0; r < kRows; ++r) {
            if (Shape::UpperSource(r) == k) {
              t[r] = _mm256_mul_pd(_mm256_mul_pd(right, wy[r]), fx);
              t[r] = _mm256_add_pd(t[r], _mm256_mul_pd(_mm256_mul_pd(left, wy[r]), wx));
            } else if (Shape::UpperSource(r) + 1 == k) {
              t[r] = _mm256_add_pd(t[r], _mm256_mul_pd(_mm256_mul_pd(left, wx), fy[r]));
              t[r] = _mm256_add_pd(t[r], _mm256_mul_pd(_mm256_mul_pd(right, fy[r]), fx));
            }
          }
        }
        for (int32_t r = 0; r < kRows; ++r) {
          _mm_store_si128(reinterpret_cast<__m128i*>(blended[r][component] + 4 * half),
                          _mm256_cvttpd_epi32(t[r]));
        }
      }
    }
    for (int32_t r = 0; r < kRows; ++r) {
      const auto lanes = [&](int32_t component) JPEGZOOM_KERNEL_TARGET {
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(blended[r][component]));
      };
      StorePixelPairs8(outs[r] + 2 * j, lanes(0), lanes(1), lanes(2));
    }
  }
}

template <int32_t kRows, uint32_t kShared>
struct RunPass {
  JPEGZOOM_KERNEL_TARGET static void Run(const ZoomColumns& c, int32_t begin, int32_t end,
                                         const ZoomRowSources* rows, uint8_t* const* outs) {
    constexpr bool kMostlyChained = kRows >= 3 && (kShared & (kShared - 1)) == 0;
    if (!kMostlyChained && c.laneMovesFit) {
      ZoomRowRunProducts<kRows, kShared>(c, begin, end, rows, outs);
    } else {
      ZoomRowRunStaged<kRows, kShared>(c, begin, end, rows, outs);
    }
  }
};

#undef JPEGZOOM_KERNEL_TARGET

}  // namespace

void ZoomRowAvx2(const ZoomColumns& columns, int32_t begin, int32_t end,
                 const ZoomRowSources& row, uint8_t* out) {
  if (!columns.laneMovesFit) {
    ZoomRowEight(columns, begin, end, row, out);
  } else if (row.fy != 0.0) {
    ZoomRowRunProducts<1, 0>(columns, begin, end, &row, &out);
  } else {
    ZoomRowHorizontalProducts(columns, begin, end, row.upper, out);
  }
}

void ZoomRowRunAvx2(const ZoomColumns& columns, int32_t begin, int32_t end,
                  const ZoomRowSources* rows, int32_t count, uint32_t shared, uint8_t* const* outs) {
  ZoomRowRunWith<RunPass>(columns, begin, end, rows, count, shared, outs);
}

}  // namespace jpegzoom

#endif
