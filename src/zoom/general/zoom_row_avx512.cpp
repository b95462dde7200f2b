// SPDX-License-Identifier: BSD-3-Clause
// The general zoom's AVX-512 row kernel: each component's eight blends in one
// register of eight doubles, with the grouping of Blend.
#include "zoom/general/zoom_row_kernels.h"

#if defined(JPEGZOOM_X86)
#include <immintrin.h>

#include <type_traits>
#include <utility>

#include "zoom/general/zoom_row_eight_avx2.h"

namespace jpegzoom {
namespace {

// AVX-512 F, VL, BW and DQ without FMA, which would fuse products and sums.
#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("avx512f,avx512vl,avx512bw,avx512dq")

// Conversions between eight 32-bit lanes and doubles (truncating), in the
// zero-masking forms: the unmasked ones trip GCC 12's uninitialised-value
// warning in its own header.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m512d ToDoubles(__m256i lanes) {
  return _mm512_maskz_cvtepi32_pd(0xFF, lanes);
}
// Samples converted already.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m512d ToDoubles(__m512d lanes) { return lanes; }
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m256i Truncate(__m512d t) {
  return _mm512_maskz_cvttpd_epi32(0xFF, t);
}

// The samples of one source row as doubles, for the passes that test each
// row's sharing: their rows take a source row's samples from a variable, so
// the compiler cannot see that a conversion was made for the row before.
struct Doubles8 {
  __m512d lumaLeft;
  __m512d lumaRight;
  __m512d uLeft;
  __m512d uRight;
  __m512d vLeft;
  __m512d vRight;
};

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE Doubles8 LoadDoubles8(const uint8_t* row,
                                                                   const ZoomColumns& c,
                                                                   int32_t j, int32_t group) {
  const Samples8 s = LoadSamples8(row, c, j, group);
  return {ToDoubles(s.lumaLeft), ToDoubles(s.lumaRight), ToDoubles(s.uLeft),
          ToDoubles(s.uRight),   ToDoubles(s.vLeft),     ToDoubles(s.vRight)};
}

// The forms the blends take the samples in: 32-bit lanes or doubles.
struct LaneSamples {
  using Type = __m256i;
};
struct DoubleSamples {
  using Type = __m512d;
};

struct Blends {
  struct Weights {
    __m512d fy;
    __m512d wy;
  };
  JPEGZOOM_KERNEL_TARGET static Weights RowWeights(double fy, double wy) {
    return {_mm512_set1_pd(fy), _mm512_set1_pd(wy)};
  }
  template <class Form>
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static __m512d LowerTerm8(
      typename Form::Type p01, const double* wx) {
    return _mm512_mul_pd(ToDoubles(p01), _mm512_loadu_pd(wx));
  }
  template <class Form, class P = typename Form::Type>
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static __m256i BlendWithLowerTerm8(
      P p00, P p10, __m512d p01wx, P p11, const double* fx, const double* wx, const Weights& w) {
    const __m512d fxv = _mm512_loadu_pd(fx);
    __m512d t = _mm512_mul_pd(_mm512_mul_pd(ToDoubles(p10), w.wy), fxv);
    t = _mm512_add_pd(t, _mm512_mul_pd(_mm512_mul_pd(ToDoubles(p00), w.wy), _mm512_loadu_pd(wx)));
    t = _mm512_add_pd(t, _mm512_mul_pd(p01wx, w.fy));
    t = _mm512_add_pd(t, _mm512_mul_pd(_mm512_mul_pd(ToDoubles(p11), w.fy), fxv));
    return Truncate(t);
  }
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static __m256i Blend8(
      __m256i p00, __m256i p10, __m256i p01, __m256i p11, const double* fx, const double* wx,
      const Weights& w) {
    return BlendWithLowerTerm8<LaneSamples>(p00, p10, LowerTerm8<LaneSamples>(p01, wx), p11, fx,
                                            wx, w);
  }
  template <class Form, class P = typename Form::Type>
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static __m256i BlendHorizontalOf(
      P p00, P p10, const double* fx, const double* wx) {
    return Truncate(
        _mm512_add_pd(_mm512_mul_pd(ToDoubles(p10), _mm512_loadu_pd(fx)),
                      _mm512_mul_pd(ToDoubles(p00), _mm512_loadu_pd(wx))));
  }
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static __m256i BlendHorizontal8(
      __m256i p00, __m256i p10, const double* fx, const double* wx) {
    return BlendHorizontalOf<LaneSamples>(p00, p10, fx, wx);
  }
};

#include "zoom/general/zoom_row_run-inl.h"
#include "zoom/general/zoom_row_eight-inl.h"

// The eight-column steps of the row-run kernel: for the passes of one
// pattern, which convert each source row's samples where they are first used
// (for one row's blends that is fewer values held), and for the passes of one
// length, which convert them as they load them.
template <auto kLoad, class Form>
using EightColumnsOf = RunStep<8, &Blends::RowWeights, kLoad, &Blends::LowerTerm8<Form>,
                               &Blends::BlendWithLowerTerm8<Form>,
                               &Blends::BlendHorizontalOf<Form>, &StorePixelPairs8>;
using EightColumns = EightColumnsOf<&LoadSamples8, LaneSamples>;
using EightColumnsConverted = EightColumnsOf<&LoadDoubles8, DoubleSamples>;

#undef JPEGZOOM_KERNEL_TARGET

}  // namespace

void ZoomRowAvx512(const ZoomColumns& columns, int32_t begin, int32_t end,
                   const ZoomRowSources& row, uint8_t* out) {
  ZoomRowEight(columns, begin, end, row, out);
}

void ZoomRowRunAvx512(const ZoomColumns& columns, int32_t begin, int32_t end,
                  const ZoomRowSources* rows, int32_t count, uint32_t shared, uint8_t* const* outs) {
  ZoomRowLongRun<EightColumns, EightColumnsConverted>(columns, begin, end, rows, count, shared,
                                                     outs);
}

}  // namespace jpegzoom

#endif
