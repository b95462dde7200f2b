/*
 * Blends four output pixels at a time in double precision with AVX2. Lanes supplies the register
 * width, sample loading and arithmetic, and the row loop comes from the -inl.h file, included
 * after Lanes and inside the unnamed namespace so that it is built on these operations.
 * ZoomRowAvx2 is the entry point and just forwards to that loop.
 */
#include "zoom/zoom_row_kernels.h"

#if defined(JPEGZOOM_X86)
#include <immintrin.h>

#include "zoom/zoom_pixel_pairs_sse2.h"

namespace jpegzoom {
namespace {

// Only AVX2 itself: FMA would fuse the products and sums and change bytes.
#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("avx2")

// Four doubles a register: one group of four pixels at a time.
struct Lanes {
  using Ints = __m128i;
  struct Weights {
    // Weight of the lower row; wy is that of the upper row.
    __m256d fy;
    __m256d wy;
  };
  JPEGZOOM_KERNEL_TARGET static Weights RowWeights(double fy, double wy) {
    return {_mm256_set1_pd(fy), _mm256_set1_pd(wy)};
  }
  JPEGZOOM_KERNEL_TARGET static __m128i Load16(const void* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  JPEGZOOM_KERNEL_TARGET static __m128i Gather4(const uint8_t* row, const int32_t* offsets) {
    // Scale 1 makes the offsets plain bytes. Each lane reads 4 bytes, so an offset must leave 3
    // more inside the row.
    return _mm_i32gather_epi32(reinterpret_cast<const int*>(row), Load16(offsets), 1);
  }
  // Two 16-byte reads and a shuffle per sample; gathers where the group's
  // samples do not fit the windows.
  JPEGZOOM_KERNEL_TARGET static RowSamples LoadSamples(const uint8_t* row, const ZoomColumns& c,
                                                    int32_t j, int32_t group) {
    const int32_t lb = c.lumaWindow[group], cb = c.chromaWindow[group];
    // One missing window is enough to gather both components. The gathers take the right luma from
    // byte 2 of the left read, which holds only in the vector columns.
    if (lb < 0 || cb < 0) {
      return SamplesFromWords(Gather4(row, c.lumaLeft + j), Gather4(row, c.chromaLeft + j),
                              Gather4(row, c.chromaRight + j));
    }
    const __m128i luma = Load16(row + lb);
    const __m128i chroma = Load16(row + cb);
    const auto pick = [&](__m128i window, int32_t kind) JPEGZOOM_KERNEL_TARGET {
      return _mm_shuffle_epi8(window, Load16(GroupShuffle(c, group, kind)));
    };
    return {pick(luma, kLumaLeft), pick(luma, kLumaRight), pick(chroma, kULeft),
            pick(chroma, kURight), pick(chroma, kVLeft),   pick(chroma, kVRight)};
  }
  JPEGZOOM_KERNEL_TARGET static __m128i Blend4(__m128i p00, __m128i p10, __m128i p01, __m128i p11,
                                            const double* fx, const double* wx, const Weights& w) {
    const __m256d fxv = _mm256_loadu_pd(fx);
    const __m256d wxv = _mm256_loadu_pd(wx);
    // The order of products and sums is part of the result, because double arithmetic rounds at
    // each step; regrouping could move a value across an integer and change the truncated byte.
    // Samples 10 and 21 above 30 and 41 at half weights add 5.25, 2.5, 7.5 and 10.25, and 25.5
    // truncates to 25.
    __m256d t = _mm256_mul_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(p10), w.wy), fxv);
    t = _mm256_add_pd(t, _mm256_mul_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(p00), w.wy), wxv));
    t = _mm256_add_pd(t, _mm256_mul_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(p01), wxv), w.fy));
    t = _mm256_add_pd(t, _mm256_mul_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(p11), w.fy), fxv));
    return _mm256_cvttpd_epi32(t);
  }
  JPEGZOOM_KERNEL_TARGET static __m128i BlendHorizontal4(__m128i p00, __m128i p10, const double* fx,
                                                      const double* wx) {
    // Equals Blend4 with wy = 1 and fy = 0, where the lower products vanish, but needs no lower
    // samples.
    const __m256d t = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(p10), _mm256_loadu_pd(fx)),
                                    _mm256_mul_pd(_mm256_cvtepi32_pd(p00), _mm256_loadu_pd(wx)));
    return _mm256_cvttpd_epi32(t);
  }
};

#include "zoom/zoom_row_vector-inl.h"

#undef JPEGZOOM_KERNEL_TARGET

}  // namespace

void ZoomRowAvx2(const ZoomColumns& columns, int32_t begin, int32_t end,
                 const ZoomRowSources& row, uint8_t* out) {
  ZoomRowVector(columns, begin, end, row, out);
}

}  // namespace jpegzoom

#endif
