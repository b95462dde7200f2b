// The general zoom's AVX-512 row kernel: eight output pixels a step, each
// component's eight blends in one register of eight doubles, with the
// grouping of Blend.
#include "zoom/zoom_row_kernels.h"

#if defined(JPEGZOOM_X86)
#include <immintrin.h>

#include "zoom/zoom_pixel_pairs_sse2.h"

namespace jpegzoom {
namespace {

// AVX-512 F, VL, BW and DQ without FMA, which would fuse products and sums.
#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("avx512f,avx512vl,avx512bw,avx512dq")

// The samples eight output pixels blend from one source row, one per lane.
struct Samples8 {
  // Samples are zero-extended to 32 bits, so the signed conversion to double represents 0 to 255
  // exactly.
  __m256i lumaLeft;
  __m256i lumaRight;
  __m256i uLeft;
  __m256i uRight;
  __m256i vLeft;
  __m256i vRight;
};

// Row weights copied into all eight lanes: fy scales the lower source row and wy the upper one.
struct Weights {
  __m512d fy;
  __m512d wy;
};

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m256i Load256(const void* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Puts the first group's window in the low 128 bits and the second's in the high 128 bits. The
// byte shuffle works within each half, so each group can only pick from its own window.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m256i LoadTwo128(const uint8_t* low,
                                                                 const uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// Offsets are in bytes, and each lane reads 4 bytes from its offset, all of which must lie inside
// the row.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m256i Gather8(const uint8_t* row,
                                                              const int32_t* offsets) {
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), Load256(offsets), 1);
}

// Groups `group` and group + 1 (columns j to j + 7): a byte shuffle per
// sample in each group's 16-byte windows, or 4-byte gathers where a window
// does not hold the group's samples.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE Samples8 LoadSamples(const uint8_t* row,
                                                                   const ZoomColumns& c,
                                                                   int32_t j, int32_t group) {
  const int32_t lumaLow = c.lumaWindow[group], lumaHigh = c.lumaWindow[group + 1];
  const int32_t chromaLow = c.chromaWindow[group], chromaHigh = c.chromaWindow[group + 1];
  // The OR is negative as soon as one window is -1, so a single test covers all four. One group
  // that does not fit sends both groups to the gathers.
  if ((lumaLow | lumaHigh | chromaLow | chromaHigh) < 0) {
    // Byte 0 of a read is the addressed sample and byte 2 the one after it: the right luma for a
    // luma read, V for a chroma read.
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
  const auto pick = [&](__m256i window, int32_t kind) JPEGZOOM_KERNEL_TARGET {
    // One 32-byte load fetches the shuffles of both groups, which works only for an even `group`.
    // For kind 3, group 2 starts at byte 32 x (6 + 3) = 288 and group 3 at 304, right behind it.
    return _mm256_shuffle_epi8(window, Load256(GroupShuffle(c, group, kind)));
  };
  return {pick(luma, kLumaLeft), pick(luma, kLumaRight), pick(chroma, kULeft),
          pick(chroma, kURight), pick(chroma, kVLeft),   pick(chroma, kVRight)};
}

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m256i Blend8(__m256i p00, __m256i p10,
                                                             __m256i p01, __m256i p11,
                                                             const double* fx, const double* wx,
                                                             const Weights& w) {
  const __m512d fxv = _mm512_loadu_pd(fx);
  const __m512d wxv = _mm512_loadu_pd(wx);
  // Upper right, upper left, lower left, lower right: this order and the grouping inside each
  // product must stay as they are, since each operation rounds and the final truncation can expose
  // a difference in the last bit.
  __m512d t = _mm512_mul_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(p10), w.wy), fxv);
  t = _mm512_add_pd(t, _mm512_mul_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(p00), w.wy), wxv));
  t = _mm512_add_pd(t, _mm512_mul_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(p01), wxv), w.fy));
  t = _mm512_add_pd(t, _mm512_mul_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(p11), w.fy), fxv));
  return _mm512_cvttpd_epi32(t);
}

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m256i BlendHorizontal8(__m256i p00, __m256i p10,
                                                                       const double* fx,
                                                                       const double* wx) {
  // The two upper products of Blend8 without the row weight, added in the same order, so the
  // result is that of wy = 1 and fy = 0.
  return _mm512_cvttpd_epi32(
      _mm512_add_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(p10), _mm512_loadu_pd(fx)),
                    _mm512_mul_pd(_mm512_cvtepi32_pd(p00), _mm512_loadu_pd(wx))));
}

// Pixels 0 to 3 for half 0, otherwise pixels 4 to 7, since the store takes four pixels at a time.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m128i Half(__m256i v, int32_t half) {
  return half == 0 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1);
}

}  // namespace

// Covers [begin, end) in whole steps of 8, so the length must be a multiple of 8 or the last step
// would write beyond `end`. `begin` must lie a multiple of 8 after vectorBegin, which keeps
// `group` even as LoadSamples needs.
JPEGZOOM_KERNEL_TARGET
void ZoomRowAvx512(const ZoomColumns& c, int32_t begin, int32_t end, const ZoomRowSources& row,
                   uint8_t* out) {
  const Weights w{_mm512_set1_pd(row.fy), _mm512_set1_pd(row.wy)};
  // With fy at 0 the lower row is never read, so row.lower need not point at usable samples.
  const bool vertical = row.fy != 0.0;
  // Groups count 4 columns each from vectorBegin: starting 16 columns after it gives group 4, and
  // each step of 8 columns advances two groups.
  for (int32_t j = begin, group = (begin - c.vectorBegin) / 4; j < end; j += 8, group += 2) {
    const Samples8 a = LoadSamples(row.upper, c, j, group);
    __m256i y, u, v;
    if (vertical) {
      const Samples8 b = LoadSamples(row.lower, c, j, group);
      y = Blend8(a.lumaLeft, a.lumaRight, b.lumaLeft, b.lumaRight, c.lumaFx + j, c.lumaWx + j, w);
      u = Blend8(a.uLeft, a.uRight, b.uLeft, b.uRight, c.chromaFx + j, c.chromaWx + j, w);
      v = Blend8(a.vLeft, a.vRight, b.vLeft, b.vRight, c.chromaFx + j, c.chromaWx + j, w);
    } else {
      y = BlendHorizontal8(a.lumaLeft, a.lumaRight, c.lumaFx + j, c.lumaWx + j);
      u = BlendHorizontal8(a.uLeft, a.uRight, c.chromaFx + j, c.chromaWx + j);
      v = BlendHorizontal8(a.vLeft, a.vRight, c.chromaFx + j, c.chromaWx + j);
    }
    // Four pixels fill 8 output bytes, so the second half goes 8 bytes further on. Chroma is
    // averaged within pairs, which requires j to be even.
    StoreTwoPixelPairs(out + 2 * j, Half(y, 0), Half(u, 0), Half(v, 0));
    StoreTwoPixelPairs(out + 2 * j + 8, Half(y, 1), Half(u, 1), Half(v, 1));
  }
}

}  // namespace jpegzoom

#endif
