// SPDX-License-Identifier: BSD-3-Clause
#include "zoom/general/zoom_row_kernels.h"

#include <type_traits>
#include <utility>

#if defined(JPEGZOOM_X86)
#include <emmintrin.h>

#include "zoom/zoom_pixel_pairs_sse2.h"

namespace jpegzoom {
namespace {

// Supplies the SSE2 arithmetic from which the row loop and the row-run kernel are built. Samples
// travel four at a time as int32 lanes, are blended as doubles in two halves, truncated and joined
// again. The macro and Lanes must stand before the two included files, which use them by name, and
// the run file comes first because the vector file names its RunStep.
#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("sse2")

template <int kHalf>
JPEGZOOM_KERNEL_TARGET inline __m128d HalfAsDoubles(__m128i lanes) {
  // The conversion takes only the low two lanes, so half 1 first moves lanes 2 and 3 down by 8
  // bytes.
  return _mm_cvtepi32_pd(kHalf == 0 ? lanes : _mm_srli_si128(lanes, 8));
}

// Two doubles a register: each group of four pixels is blended in two halves.
struct Lanes {
  using Ints = __m128i;
  struct Weights {
    __m128d fy;
    __m128d wy;
  };
  JPEGZOOM_KERNEL_TARGET static Weights RowWeights(double fy, double wy) {
    return {_mm_set1_pd(fy), _mm_set1_pd(wy)};
  }
  JPEGZOOM_KERNEL_TARGET static RowSamples LoadSamples(const uint8_t* row, const ZoomColumns& c,
                                                    int32_t j, int32_t) {
    // lumaRight is not passed because the vector columns are chosen so that it is lumaLeft + 2,
    // within the same four bytes. The group number goes unused, since the offsets are read
    // directly.
    return SamplesFromWords(GatherWords4(row, c.lumaLeft + j),
                            GatherWords4(row, c.chromaLeft + j),
                            GatherWords4(row, c.chromaRight + j));
  }
  template <int kHalf>
  JPEGZOOM_KERNEL_TARGET static __m128i BlendHalf(__m128i p00, __m128i p10, __m128i p01, __m128i p11,
                                               const double* fx, const double* wx,
                                               const Weights& w) {
    const __m128d fxv = _mm_loadu_pd(fx + 2 * kHalf);
    const __m128d wxv = _mm_loadu_pd(wx + 2 * kHalf);
    // The order of products and sums is part of the result: doubles round at each step, and a
    // different last bit near a whole number can change the truncated value. With samples 100, 200
    // over 50, 151, fx = 0.25 and fy = 0.5, the sum runs 25, 62.5, 81.25, 100.125 and gives 100.
    __m128d t = _mm_mul_pd(_mm_mul_pd(HalfAsDoubles<kHalf>(p10), w.wy), fxv);
    t = _mm_add_pd(t, _mm_mul_pd(_mm_mul_pd(HalfAsDoubles<kHalf>(p00), w.wy), wxv));
    t = _mm_add_pd(t, _mm_mul_pd(_mm_mul_pd(HalfAsDoubles<kHalf>(p01), wxv), w.fy));
    t = _mm_add_pd(t, _mm_mul_pd(_mm_mul_pd(HalfAsDoubles<kHalf>(p11), w.fy), fxv));
    return _mm_cvttpd_epi32(t);
  }
  JPEGZOOM_KERNEL_TARGET static __m128i Blend4(__m128i p00, __m128i p10, __m128i p01, __m128i p11,
                                            const double* fx, const double* wx, const Weights& w) {
    // Each half leaves its two results in the low 8 bytes, so joining the low parts restores lane
    // order 0 to 3.
    return _mm_unpacklo_epi64(BlendHalf<0>(p00, p10, p01, p11, fx, wx, w),
                              BlendHalf<1>(p00, p10, p01, p11, fx, wx, w));
  }
  // The row-run kernel's lower term is the left samples themselves: with
  // sixteen registers, holding the products p01 x wx across the rows that
  // share them costs more moves than the multiplications it saves.
  using Term = __m128i;
  JPEGZOOM_KERNEL_TARGET static Term LowerTerm4(__m128i p01, const double*) { return p01; }
  JPEGZOOM_KERNEL_TARGET static __m128i BlendWithLowerTerm4(__m128i p00, __m128i p10, Term p01,
                                                         __m128i p11, const double* fx,
                                                         const double* wx, const Weights& w) {
    return Blend4(p00, p10, p01, p11, fx, wx, w);
  }
  template <int kHalf>
  JPEGZOOM_KERNEL_TARGET static __m128i BlendHorizontalHalf(__m128i p00, __m128i p10,
                                                         const double* fx, const double* wx) {
    const __m128d t = _mm_add_pd(_mm_mul_pd(HalfAsDoubles<kHalf>(p10), _mm_loadu_pd(fx + 2 * kHalf)),
                                 _mm_mul_pd(HalfAsDoubles<kHalf>(p00), _mm_loadu_pd(wx + 2 * kHalf)));
    return _mm_cvttpd_epi32(t);
  }
  JPEGZOOM_KERNEL_TARGET static __m128i BlendHorizontal4(__m128i p00, __m128i p10, const double* fx,
                                                      const double* wx) {
    return _mm_unpacklo_epi64(BlendHorizontalHalf<0>(p00, p10, fx, wx),
                              BlendHorizontalHalf<1>(p00, p10, fx, wx));
  }
};

#include "zoom/general/zoom_row_run-inl.h"
#include "zoom/general/zoom_row_vector-inl.h"

#undef JPEGZOOM_KERNEL_TARGET

}  // namespace

void ZoomRowSse2(const ZoomColumns& columns, int32_t begin, int32_t end,
                 const ZoomRowSources& row, uint8_t* out) {
  // Steps are four columns wide, so end - begin must be a multiple of 4, and the range must lie
  // within the vector columns.
  ZoomRowVector(columns, begin, end, row, out);
}

void ZoomRowRunSse2(const ZoomColumns& columns, int32_t begin, int32_t end,
                  const ZoomRowSources* rows, int32_t count, uint32_t shared, uint8_t* const* outs) {
  // FourColumns has no horizontal blend, so the first row needs a readable lower row too. The
  // count must be 2 to 4, and shared must have no bits at or above count - 1, or no pass matches
  // and nothing is written.
  ZoomRowRun<FourColumns>(columns, begin, end, rows, count, shared, outs);
}

}  // namespace jpegzoom

#endif
