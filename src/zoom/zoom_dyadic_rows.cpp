/*
 * Turns pairs of source rows into output rows in 16-bit integer arithmetic, as a horizontal pass
 * followed by a vertical one. DyadicStepBits has to accept the step first; its result, with
 * storage sized by DyadicRowsBytes, goes into BuildDyadicRows, which lays out the tables.
 * ZoomRowDyadic then fetches both source rows through CachedBlend, which runs the horizontal
 * kernel just for rows not held in its two slots, and passes the slots to the vertical kernel. The
 * vector kernels hand columns that do not fill a register to the same column loops the scalar
 * kernels use, so the results agree.
 */
#include "zoom/zoom_dyadic_rows.h"

#include <cmath>

#if defined(JPEGZOOM_X86)
#include <immintrin.h>
#endif

namespace jpegzoom {
namespace {

// With 4 bits the largest sum is 255 x 16 x 16 = 65280, which fits uint16_t; 5 bits would reach
// 255 x 32 x 32 = 261120.
constexpr int32_t kMaxBits = 4;  // keeps every vertical sum below 2^16
constexpr int32_t kGroup = 8;

// Rounds down: the width % 8 columns left over have no window, shuffle or byte weights and go
// through the scalar loop.
int32_t Groups(int32_t width) { return width / kGroup; }

// The horizontal blends of columns [begin, end) of source row `row` into the
// Y, U and V arrays.
void BlendColumnsHorizontally(const DyadicRows& rows, const uint8_t* row, int32_t begin,
                              int32_t end, uint16_t* blend) {
  // The planes follow one another in blend, c.width entries each, and are indexed by absolute
  // column, so separate ranges of one row can be filled by different code.
  const ZoomColumns& c = *rows.columns;
  uint16_t* y = blend;
  uint16_t* u = blend + c.width;
  uint16_t* v = blend + 2 * c.width;
  for (int32_t j = begin; j < end; ++j) {
    const int32_t cl = c.chromaLeft[j], cr = c.chromaRight[j];
    // The sum stays scaled by 2^bits and nothing is rounded yet: samples 10 and 21 at half weights
    // (1 and 1 for one bit) store 31, not 15.
    y[j] = static_cast<uint16_t>(row[c.lumaLeft[j]] * rows.lumaWx[j] +
                                 row[c.lumaRight[j]] * rows.lumaFx[j]);
    u[j] = static_cast<uint16_t>(row[cl] * rows.chromaWx[j] + row[cr] * rows.chromaFx[j]);
    v[j] = static_cast<uint16_t>(row[cl + 2] * rows.chromaWx[j] + row[cr + 2] * rows.chromaFx[j]);
  }
}

// Prepares BlendRowHorizontallyShuffled. Samples are interleaved as (left, right) and weights as
// (Wx, Fx) in the same order, because the byte multiply-add sums adjacent products. U and V share
// one window and one set of weights, and differ by 2 in their shuffle indices.
void BuildShuffles(DyadicRows& rows) {
  const ZoomColumns& c = *rows.columns;
  for (int32_t g = 0; g < Groups(c.width); ++g) {
    const int32_t j = g * kGroup;
    rows.lumaWindow[g] = SampleWindow(c.lumaLeft + j, c.lumaRight + j, kGroup, 0, 2 * c.width);
    rows.chromaWindow[g] =
        SampleWindow(c.chromaLeft + j, c.chromaRight + j, kGroup, 2, 2 * c.width);
    uint8_t* shuffle = rows.shuffles + 48 * g;
    uint8_t* weight = rows.weights + 32 * g;
    for (int32_t t = 0; t < kGroup; ++t) {
      // A window of -1 makes the indices below meaningless, which does no harm since the kernel
      // tests the window before it loads the shuffle.
      const int32_t lb = rows.lumaWindow[g], cb = rows.chromaWindow[g];
      shuffle[2 * t] = static_cast<uint8_t>(c.lumaLeft[j + t] - lb);
      shuffle[2 * t + 1] = static_cast<uint8_t>(c.lumaRight[j + t] - lb);
      shuffle[16 + 2 * t] = static_cast<uint8_t>(c.chromaLeft[j + t] - cb);
      shuffle[16 + 2 * t + 1] = static_cast<uint8_t>(c.chromaRight[j + t] - cb);
      shuffle[32 + 2 * t] = static_cast<uint8_t>(c.chromaLeft[j + t] + 2 - cb);
      shuffle[32 + 2 * t + 1] = static_cast<uint8_t>(c.chromaRight[j + t] + 2 - cb);
      // A weight is at most 16, so narrowing it to a byte loses nothing.
      weight[2 * t] = static_cast<uint8_t>(rows.lumaWx[j + t]);
      weight[2 * t + 1] = static_cast<uint8_t>(rows.lumaFx[j + t]);
      weight[16 + 2 * t] = static_cast<uint8_t>(rows.chromaWx[j + t]);
      weight[16 + 2 * t + 1] = static_cast<uint8_t>(rows.chromaFx[j + t]);
    }
  }
}

// Returns the horizontal blend of `row`, computing it on a miss. Slots are matched by row number
// alone, so one DyadicRows serves one source image. `keep` names the other row of the current
// pair, whose slot must survive because the caller may already hold a pointer to it.
const uint16_t* CachedBlend(DyadicRows& rows, const uint8_t* source, std::size_t rowBytes,
                            int32_t row, int32_t keep) {
  for (int s = 0; s < 2; ++s) {
    if (rows.cachedRow[s] == row) return rows.blends[s];
  }
  // From empty slots, the pair (4, 5) puts 4 in slot 0 and 5 in slot 1. For (5, 6), row 5 is found
  // in slot 1 and row 6 replaces row 4 in slot 0, so moving down one row costs one horizontal
  // blend.
  const int s = rows.cachedRow[0] == keep ? 1 : 0;
  rows.kernels.horizontal(rows, source + rowBytes * row, rows.blends[s]);
  rows.cachedRow[s] = row;
  return rows.blends[s];
}

// Finishes columns from `begin` to the row's end, two at a time because a pair shares one U and
// one V. Both `begin` and the width must therefore be even.
void BlendColumnsVertically(const DyadicRows& rows, const uint16_t* a, const uint16_t* b,
                            DyadicVerticalWeights w, int32_t begin, uint8_t* out) {
  const int32_t n = rows.columns->width;
  // Element i of the Y (plane 0), U (1) or V (2) blends.
  auto at = [&](int32_t plane, int32_t i) {
    const int32_t k = plane * n + i;
    // The shift removes the scale of both passes at once. With one bit, horizontal sums 31 and 71
    // at weights 1 and 1 give 102 >> 2 = 25, the floor of 25.5.
    return static_cast<uint32_t>(a[k] * w.wy + b[k] * w.fy) >> w.shift;
  };
  for (int32_t j = begin; j < n; j += 2) {
    out[2 * j] = static_cast<uint8_t>(at(0, j));
    // Each pixel's chroma is floored before the pair is averaged, and the average is floored
    // again; adding the unshifted sums first could give a different byte.
    out[2 * j + 1] = static_cast<uint8_t>((at(1, j) + at(1, j + 1)) >> 1);
    out[2 * j + 2] = static_cast<uint8_t>(at(0, j + 1));
    out[2 * j + 3] = static_cast<uint8_t>((at(2, j) + at(2, j + 1)) >> 1);
  }
}

}  // namespace

void BlendRowHorizontallyScalar(const DyadicRows& rows, const uint8_t* row, uint16_t* blend) {
  BlendColumnsHorizontally(rows, row, 0, rows.columns->width, blend);
}

void BlendRowsVerticallyScalar(const DyadicRows& rows, const uint16_t* upper,
                               const uint16_t* lower, DyadicVerticalWeights w, uint8_t* out) {
  BlendColumnsVertically(rows, upper, lower, w, 0, out);
}

#if defined(JPEGZOOM_X86)
// Eight columns a step: one byte shuffle per component lines up the (left,
// right) sample pairs, one multiply-add of bytes blends them.
JPEGZOOM_TARGET("avx2")
void BlendRowHorizontallyShuffled(const DyadicRows& rows, const uint8_t* row, uint16_t* blend) {
  const int32_t n = rows.columns->width;
  for (int32_t g = 0; g < Groups(n); ++g) {
    const int32_t j = g * kGroup;
    // Widely spaced samples may not fit 16 bytes; such a group alone takes the scalar loop, and
    // the next one may be shuffled again.
    if (rows.lumaWindow[g] < 0 || rows.chromaWindow[g] < 0) {
      BlendColumnsHorizontally(rows, row, j, j + kGroup, blend);
      continue;
    }
    auto load = [](const uint8_t* p) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const uint8_t* shuffle = rows.shuffles + 48 * g;
    const uint8_t* weight = rows.weights + 32 * g;
    const __m128i luma = load(row + rows.lumaWindow[g]);
    const __m128i chroma = load(row + rows.chromaWindow[g]);
    auto store = [](uint16_t* p, __m128i v) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    };
    // The multiply-add takes samples as unsigned and weights as signed bytes. Weights up to 16 are
    // unaffected by that, and a sum of at most 255 x 16 = 4080 is far from the signed saturation
    // limit.
    store(blend + j, _mm_maddubs_epi16(_mm_shuffle_epi8(luma, load(shuffle)), load(weight)));
    store(blend + n + j,
          _mm_maddubs_epi16(_mm_shuffle_epi8(chroma, load(shuffle + 16)), load(weight + 16)));
    store(blend + 2 * n + j,
          _mm_maddubs_epi16(_mm_shuffle_epi8(chroma, load(shuffle + 32)), load(weight + 16)));
  }
  BlendColumnsHorizontally(rows, row, Groups(n) * kGroup, n, blend);
}

// Eight pixels a step in 16-bit lanes: every sum is below 2^16.
JPEGZOOM_TARGET("sse2")
void BlendRowsVerticallySse2(const DyadicRows& rows, const uint16_t* a, const uint16_t* b,
                             DyadicVerticalWeights w, uint8_t* out) {
  const int32_t n = rows.columns->width;
  const __m128i wy = _mm_set1_epi16(static_cast<int16_t>(w.wy));
  const __m128i fy = _mm_set1_epi16(static_cast<int16_t>(w.fy));
  const __m128i shift = _mm_cvtsi32_si128(w.shift);
  const __m128i ones = _mm_set1_epi16(1);
  auto blend = [&](int32_t at) {
    const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
    const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
    // The low half of each product is the whole product here. The shift must be logical, since
    // sums above 32767 have the top bit set.
    return _mm_srl_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, wy), _mm_mullo_epi16(lower, fy)),
                         shift);
  };
  // A multiple of 8 is even, so the scalar tail starts on a pixel pair.
  const int32_t end = rows.columns->width / 8 * 8;
  for (int32_t j = 0; j < end; j += 8) {
    const __m128i y = blend(j);
    // Pair sums of U and V, halved: U in the low and V in the high 16 bits.
    const __m128i u = _mm_srli_epi32(_mm_madd_epi16(blend(n + j), ones), 1);
    const __m128i v = _mm_srli_epi32(_mm_madd_epi16(blend(2 * n + j), ones), 1);
    const __m128i chroma = _mm_or_si128(u, _mm_slli_epi32(v, 16));
    // Each 16-bit lane gets Y in its low byte and U or V in its high byte, which is Y U Y V in
    // memory.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * j),
                     _mm_or_si128(y, _mm_slli_epi16(chroma, 8)));
  }
  BlendColumnsVertically(rows, a, b, w, end, out);
}

// The same sixteen pixels a step: each 128-bit lane does what the SSE2 kernel
// does for eight, and the lanes write consecutive output bytes.
JPEGZOOM_TARGET("avx2")
void BlendRowsVerticallyAvx2(const DyadicRows& rows, const uint16_t* a, const uint16_t* b,
                             DyadicVerticalWeights w, uint8_t* out) {
  const int32_t n = rows.columns->width;
  const __m256i wy = _mm256_set1_epi16(static_cast<int16_t>(w.wy));
  const __m256i fy = _mm256_set1_epi16(static_cast<int16_t>(w.fy));
  const __m128i shift = _mm_cvtsi32_si128(w.shift);
  const __m256i ones = _mm256_set1_epi16(1);
  // The lambda is a function of its own and needs the target named again.
  const auto blend = [&](int32_t at) JPEGZOOM_TARGET("avx2") {
    const __m256i upper = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + at));
    const __m256i lower = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + at));
    return _mm256_srl_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(upper, wy), _mm256_mullo_epi16(lower, fy)), shift);
  };
  // Up to 15 remaining columns go to the scalar loop.
  const int32_t end = n / 16 * 16;
  for (int32_t j = 0; j < end; j += 16) {
    const __m256i y = blend(j);
    const __m256i u = _mm256_srli_epi32(_mm256_madd_epi16(blend(n + j), ones), 1);
    const __m256i v = _mm256_srli_epi32(_mm256_madd_epi16(blend(2 * n + j), ones), 1);
    const __m256i chroma = _mm256_or_si256(u, _mm256_slli_epi32(v, 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * j),
                        _mm256_or_si256(y, _mm256_slli_epi16(chroma, 8)));
  }
  BlendColumnsVertically(rows, a, b, w, end, out);
}
#endif

int32_t DyadicStepBits(double k) {
  // Written as a negation so that NaN is rejected too.
  if (!(k >= 0.0 && k <= 1.0)) return -1;
  for (int32_t bits = 0; bits <= kMaxBits; ++bits) {
    // Tries the smallest scale first: 0.75 becomes 0.75, 1.5, then 3, so the result is 2. Steps 0
    // and 1 give 0, and 1/32 runs out of bits and gives -1.
    const double scaled = std::ldexp(k, bits);
    if (scaled == std::floor(scaled)) return bits;
  }
  return -1;
}

std::size_t DyadicRowsBytes(int32_t width) {
  // Ten 16-bit entries a column: four weights and two slots of three planes. A width of 16 needs
  // 320 bytes for these and 2 x 88 for its groups, 496 in all.
  return static_cast<std::size_t>(width) * sizeof(uint16_t) * (4 + 2 * 3) +
         static_cast<std::size_t>(Groups(width)) * (2 * sizeof(int32_t) + 48 + 32);
}

DyadicRows BuildDyadicRows(uint8_t* storage, const ZoomColumns& columns, int32_t bits,
                           DyadicKernels kernels) {
  DyadicRows rows;
  rows.kernels = kernels;
  // Neither the columns nor the storage is copied or owned; both must outlive the result.
  rows.columns = &columns;
  rows.bits = bits;
  uint16_t* p = reinterpret_cast<uint16_t*>(storage);
  const int32_t n = columns.width;
  rows.lumaWx = p;
  rows.lumaFx = p + n;
  rows.chromaWx = p + 2 * n;
  rows.chromaFx = p + 3 * n;
  rows.blends[0] = p + 4 * n;
  rows.blends[1] = p + 7 * n;
  rows.cachedRow[0] = rows.cachedRow[1] = -1;
  // This starts 20 x n bytes into storage, a multiple of 4, so storage aligned for int32_t keeps
  // the windows aligned. The byte tables come last as they need no alignment.
  rows.lumaWindow = reinterpret_cast<int32_t*>(p + 10 * n);
  rows.chromaWindow = rows.lumaWindow + Groups(n);
  rows.shuffles = reinterpret_cast<uint8_t*>(rows.chromaWindow + Groups(n));
  rows.weights = rows.shuffles + 48 * Groups(n);
  // Multiplying by a power of two is exact, like ldexp, and far cheaper.
  const double scale = static_cast<double>(1 << bits);
  for (int32_t j = 0; j < columns.width; ++j) {
    rows.lumaWx[j] = static_cast<uint16_t>(columns.lumaWx[j] * scale);
    rows.lumaFx[j] = static_cast<uint16_t>(columns.lumaFx[j] * scale);
    rows.chromaWx[j] = static_cast<uint16_t>(columns.chromaWx[j] * scale);
    rows.chromaFx[j] = static_cast<uint16_t>(columns.chromaFx[j] * scale);
  }
  // Has to follow the loop above, whose integer weights it copies into bytes.
  BuildShuffles(rows);
  return rows;
}

void ZoomRowDyadic(DyadicRows& rows, const uint8_t* source, std::size_t rowBytes, int32_t upper,
                   int32_t lower, double fy, uint8_t* out) {
  // Each call protects the other's row, so `a` stays valid while `b` is computed. Both rows are
  // blended even when fy is 0, so `lower` must be a readable row.
  const uint16_t* a = CachedBlend(rows, source, rowBytes, upper, lower);
  const uint16_t* b = CachedBlend(rows, source, rowBytes, lower, upper);
  // Exact if fy is a multiple of 1 / 2^bits. For fy = 0.75 and two bits the weights are 1 and 3,
  // with a shift of 4.
  const auto fyScaled = static_cast<uint16_t>(std::ldexp(fy, rows.bits));
  rows.kernels.vertical(rows, a, b,
                        {static_cast<uint16_t>((1 << rows.bits) - fyScaled), fyScaled,
                         2 * rows.bits},
                        out);
}

}  // namespace jpegzoom
