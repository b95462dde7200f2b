// SPDX-License-Identifier: BSD-3-Clause
// AVX2 (with the AVX rounding instructions), entered only after a run-time
// check; only AVX2 itself, since FMA would fuse products and sums.
#include "jpegenc/quantized_block.h"
#include "support/target_attributes.h"

#if defined(JPEGZOOM_X86)

#include <immintrin.h>

#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("avx2")
#include "jpegenc/aan_transform-inl.h"
#include "jpegenc/single_precision_quantization.h"
#include "jpegenc/quantized_block_store_avx2-inl.h"

namespace jpegzoom {
namespace {

// Widening a float to double is exact, so each double step below sees the
// same operands as the scalar transform and rounds once, like it does.
JPEGZOOM_KERNEL_TARGET inline __m256d LowToDouble(__m256 v) { return _mm256_cvtps_pd(_mm256_castps256_ps128(v)); }
JPEGZOOM_KERNEL_TARGET inline __m256d HighToDouble(__m256 v) { return _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1)); }
JPEGZOOM_KERNEL_TARGET inline __m256 ToSingle(__m256d low, __m256d high) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(low)), _mm256_cvtpd_ps(high),
                              1);
}

// Eight floats widened to two registers of four doubles, each exactly.
struct WideAvx2 {
  __m256d low;
  __m256d high;
};

struct Avx2Ops {
  using Vector = __m256;
  using Wide = WideAvx2;
  using Whole = __m256i;
  JPEGZOOM_KERNEL_TARGET static __m256 Add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
  JPEGZOOM_KERNEL_TARGET static __m256 Sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
  JPEGZOOM_KERNEL_TARGET static __m256 Times(__m256 a, float c) { return _mm256_mul_ps(a, _mm256_set1_ps(c)); }
  JPEGZOOM_KERNEL_TARGET static __m256 Zero() { return _mm256_setzero_ps(); }
  JPEGZOOM_KERNEL_TARGET static Wide Widen(__m256 v) { return {LowToDouble(v), HighToDouble(v)}; }
  JPEGZOOM_KERNEL_TARGET static Wide WideAdd(Wide a, Wide b) {
    return {_mm256_add_pd(a.low, b.low), _mm256_add_pd(a.high, b.high)};
  }
  JPEGZOOM_KERNEL_TARGET static Wide WideSub(Wide a, Wide b) {
    return {_mm256_sub_pd(a.low, b.low), _mm256_sub_pd(a.high, b.high)};
  }
  JPEGZOOM_KERNEL_TARGET static Wide WideTimes(Wide a, double c) {
    const __m256d constant = _mm256_set1_pd(c);
    return {_mm256_mul_pd(a.low, constant), _mm256_mul_pd(a.high, constant)};
  }
  JPEGZOOM_KERNEL_TARGET static Wide RoundToSingle(Wide v) {
    return {_mm256_cvtps_pd(_mm256_cvtpd_ps(v.low)), _mm256_cvtps_pd(_mm256_cvtpd_ps(v.high))};
  }
  JPEGZOOM_KERNEL_TARGET static __m256 Narrow(Wide v) { return ToSingle(v.low, v.high); }
  JPEGZOOM_KERNEL_TARGET static __m256i WholeAdd(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
  JPEGZOOM_KERNEL_TARGET static __m256i WholeSub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
  JPEGZOOM_KERNEL_TARGET static __m256i Constant(int32_t c) { return _mm256_set1_epi32(c); }
  JPEGZOOM_KERNEL_TARGET static __m256 FromWhole(__m256i v) { return _mm256_cvtepi32_ps(v); }
  JPEGZOOM_KERNEL_TARGET static Wide WideFromWhole(__m256i v) {
    return {_mm256_cvtepi32_pd(_mm256_castsi256_si128(v)), _mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1))};
  }
};

// p = x * divisor in double (exact), + 16384.5 rounded to double, truncated,
// - 16384: eight coefficients of one row as 32-bit integers.
JPEGZOOM_KERNEL_TARGET inline __m256i QuantizeRowDouble(__m256 row, __m256d divisorsLow, __m256d divisorsHigh) {
  const __m256d offset = _mm256_set1_pd(16384.5);
  const __m128i low =
      _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(LowToDouble(row), divisorsLow), offset));
  const __m128i high =
      _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(HighToDouble(row), divisorsHigh), offset));
  return _mm256_sub_epi32(_mm256_set_m128i(high, low), _mm256_set1_epi32(16384));
}

// |v| as bits: magnitudes order as their bits do as whole numbers, so the
// largest deviation is kept with integer maxima, off the ports of the
// floating-point adders, which bound this kernel.
JPEGZOOM_KERNEL_TARGET inline __m256i MagnitudeBits(__m256 v) {
  return _mm256_castps_si256(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), v));
}

// The same integers from single precision where it is sure
// (single_precision_quantization.h): the nearest integer to q, with the
// largest |q - nearest| seen (exact) kept in `deviation`.
JPEGZOOM_KERNEL_TARGET inline __m256i QuantizeRowSingle(__m256 row, __m256 divisors, __m256i& deviation) {
  const __m256 q = _mm256_mul_ps(row, divisors);
  const __m256 nearest = _mm256_round_ps(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  deviation = _mm256_max_epi32(deviation, MagnitudeBits(_mm256_sub_ps(q, nearest)));
  return _mm256_cvttps_epi32(nearest);
}

// Rows 0 and 4 round halves up as the double path does, because their lanes
// of whole-number coefficients may be exact (see `exactLanes`): f = q + 0.5
// and its floor. Where f is not whole, that floor is floor(q + 0.5)
// (monotonic rounding, whole numbers being floats), and q is no half-integer;
// a whole f gives |frac(f) - 1/2| = 1/2, the deviation that sends the pair to
// the double path.
JPEGZOOM_KERNEL_TARGET inline __m256i QuantizeRowSingleHalfUp(__m256 row, __m256 divisors, __m256 exactLanes,
                                                              __m256i& deviation) {
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256 f = _mm256_add_ps(_mm256_mul_ps(row, divisors), half);
  const __m256 whole = _mm256_floor_ps(f);
  const __m256 offset = _mm256_sub_ps(_mm256_sub_ps(f, whole), half);  // exact
  deviation = _mm256_max_epi32(deviation, MagnitudeBits(_mm256_andnot_ps(exactLanes, offset)));
  return _mm256_cvttps_epi32(whole);
}

// Two blocks a and b are transformed together, each register holding four
// lines of a in its low 128-bit lane and the same four lines of b in its high
// one: the transposes between the passes then stay within 128-bit lanes.

// Transposes the 4 x 4 matrix in each 128-bit lane of r[0..3].
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void Transpose4InLanes(__m256* r) {
  const __m256 a0 = _mm256_unpacklo_ps(r[0], r[1]);
  const __m256 a1 = _mm256_unpackhi_ps(r[0], r[1]);
  const __m256 a2 = _mm256_unpacklo_ps(r[2], r[3]);
  const __m256 a3 = _mm256_unpackhi_ps(r[2], r[3]);
  r[0] = _mm256_shuffle_ps(a0, a2, 0x44);
  r[1] = _mm256_shuffle_ps(a0, a2, 0xEE);
  r[2] = _mm256_shuffle_ps(a1, a3, 0x44);
  r[3] = _mm256_shuffle_ps(a1, a3, 0xEE);
}

// Rows 4q to 4q + 3 of blocks a and b as eight registers of columns, not
// level-shifted (lane r: row 4q + r of a, lane 4 + r: of b), from the bytes of
// BlockSampleIndex: byte c % 4 of word r in half c / 4. Byte shuffles rather
// than shifts, which take the ports of the floating-point adders. With kPairs
// the odd columns repeat the even ones and are not read.
template <AanInput kInput>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void LoadColumnsOfPair(const uint8_t* a, const uint8_t* b,
                                                                     int q, __m256i* columns) {
  constexpr bool kPairs = kInput == AanInput::kWholePairs;
  const __m256i lowBytes = _mm256_set1_epi32(0xFF);
  const __m256i secondBytes = _mm256_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1,
                                               1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1);
  const __m256i thirdBytes = _mm256_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1,
                                              2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1);
  const __m256i fourthBytes = _mm256_setr_epi8(3, -1, -1, -1, 7, -1, -1, -1, 11, -1, -1, -1, 15, -1, -1, -1,
                                               3, -1, -1, -1, 7, -1, -1, -1, 11, -1, -1, -1, 15, -1, -1, -1);
  for (int h = 0; h < 2; ++h) {
    const int32_t offset = 32 * h + 16 * q;
    const __m256i words = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + offset))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + offset)), 1);
    __m256i* out = columns + 4 * h;
    out[0] = _mm256_and_si256(words, lowBytes);
    out[1] = kPairs ? out[0] : _mm256_shuffle_epi8(words, secondBytes);
    out[2] = _mm256_shuffle_epi8(words, thirdBytes);
    out[3] = kPairs ? out[2] : _mm256_shuffle_epi8(words, fourthBytes);
  }
}

// A pair's lines between the passes: `left` holds columns 0-3 and `right`
// columns 4-7, register v row v (after the row pass, the rows the transform
// has been across), lane c (4 + c) column c of a (of b) within the half.
struct PairLines {
  __m256 left[8];
  __m256 right[8];
};

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void StoreRowPass(__m256* transformed, int q, PairLines& lines) {
  Transpose4InLanes(transformed);
  Transpose4InLanes(transformed + 4);
  for (int r = 0; r < 4; ++r) {
    lines.left[4 * q + r] = transformed[r];
    lines.right[4 * q + r] = transformed[4 + r];
  }
}

// The divisors in the registers' layout: entry 2v (2v + 1) is row v, columns
// 0-3 (4-7), in both 128-bit lanes; in double, the same four.
struct PairDivisors {
  __m256 narrow[16];
  __m256d wide[16];
  // Lanes 0 and 4 of rows 0 and 4 hold whole-number coefficients: entry i
  // marks them, in row 4 x (i / 2), columns 0-3 (i even) or 4-7, where their
  // single-precision result is exact.
  __m256 exactLanes[4];
};

JPEGZOOM_KERNEL_TARGET inline void LoadPairDivisors(const float* divisors, PairDivisors& out) {
  for (int h = 0; h < 16; ++h) {
    const __m128 four = _mm_loadu_ps(divisors + 4 * h);
    out.narrow[h] = _mm256_set_m128(four, four);
    out.wide[h] = _mm256_cvtps_pd(four);
  }
  for (int i = 0; i < 4; ++i) {
    const int32_t exact = ExactWholeLane(divisors, i) ? -1 : 0;
    out.exactLanes[i] = _mm256_castsi256_ps(_mm256_setr_epi32(exact, 0, 0, 0, exact, 0, 0, 0));
  }
}

// The 32-bit coefficients of a pair (entry 2v: row v, columns 0-3 of a and
// b; 2v + 1: columns 4-7) as each block's natural-order 16-bit ones, stored.
template <BlockForm kForm>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void PackAndStorePair(const __m256i* coefficients, QuantizedBlock& a,
                                                                    QuantizedBlock& b) {
  __m256i rows[8];  // row v of a, then row v of b
  for (int v = 0; v < 8; ++v) rows[v] = _mm256_packs_epi32(coefficients[2 * v], coefficients[2 * v + 1]);
  __m256i packedA[4];
  __m256i packedB[4];
  for (int q = 0; q < 4; ++q) {
    packedA[q] = _mm256_permute2x128_si256(rows[2 * q], rows[2 * q + 1], 0x20);
    packedB[q] = _mm256_permute2x128_si256(rows[2 * q], rows[2 * q + 1], 0x31);
  }
  StoreQuantizedBlockAvx2<kForm>(packedA, a);
  StoreQuantizedBlockAvx2<kForm>(packedB, b);
}

// The pair in double precision, for the few pairs that single precision
// cannot settle; out of line, so that the common path keeps nothing for it.
template <BlockForm kForm>
JPEGZOOM_COLD JPEGZOOM_KERNEL_TARGET void QuantizeAndStorePairDouble(
    const PairLines& lines, const PairDivisors& divisors, QuantizedBlock& a, QuantizedBlock& b) {
  __m256i coefficients[16];
  for (int v = 0; v < 8; ++v) {
    coefficients[2 * v] = QuantizeRowDouble(lines.left[v], divisors.wide[2 * v], divisors.wide[2 * v]);
    coefficients[2 * v + 1] =
        QuantizeRowDouble(lines.right[v], divisors.wide[2 * v + 1], divisors.wide[2 * v + 1]);
  }
  PackAndStorePair<kForm>(coefficients, a, b);
}

template <BlockForm kForm>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void QuantizeAndStorePair(const PairLines& lines,
                                                                        const PairDivisors& divisors,
                                                                        QuantizedBlock& a, QuantizedBlock& b) {
  __m256i coefficients[16];
  __m256i deviation = _mm256_setzero_si256();
  // Rows 0 and 4 apart: GCC keeps a loop over all eight rows rolled.
  for (int v = 0; v < 8; v += 4) {
    coefficients[2 * v] = QuantizeRowSingleHalfUp(lines.left[v], divisors.narrow[2 * v],
                                                  divisors.exactLanes[v / 2], deviation);
    coefficients[2 * v + 1] = QuantizeRowSingleHalfUp(lines.right[v], divisors.narrow[2 * v + 1],
                                                      divisors.exactLanes[v / 2 + 1], deviation);
  }
  for (int v = 1; v < 8; ++v) {
    if (v == 4) continue;
    coefficients[2 * v] = QuantizeRowSingle(lines.left[v], divisors.narrow[2 * v], deviation);
    coefficients[2 * v + 1] = QuantizeRowSingle(lines.right[v], divisors.narrow[2 * v + 1], deviation);
  }
  // deviation >= kUnsureDeviation, the bits being whole numbers.
  const __m256i unsure = _mm256_cmpgt_epi32(
      deviation, _mm256_sub_epi32(MagnitudeBits(_mm256_set1_ps(kUnsureDeviation)), _mm256_set1_epi32(1)));
  if (_mm256_testz_si256(unsure, unsure)) {
    PackAndStorePair<kForm>(coefficients, a, b);
  } else {
    QuantizeAndStorePairDouble<kForm>(lines, divisors, a, b);
  }
}

template <AanInput kRowInput, BlockForm kForm>
JPEGZOOM_KERNEL_TARGET void DctQuantizeBlocks(const uint8_t* samples, int32_t count, const float* divisorTable,
                                              QuantizedBlock* blocks) {
  PairDivisors divisors;
  LoadPairDivisors(divisorTable, divisors);
  // Row passes of a few pairs, then their column passes, then their
  // quantisation: short independent iterations overlap better than one long
  // chain per pair. An odd last block is paired with itself.
  constexpr int32_t kChunk = 4;
  const int32_t pairCount = (count + 1) / 2;
  const auto partner = [count](int32_t a) { return a + 1 < count ? a + 1 : a; };
  PairLines lines[kChunk];
  for (int32_t first = 0; first < pairCount; first += kChunk) {
    const int32_t chunk = pairCount - first < kChunk ? pairCount - first : kChunk;
    for (int32_t p = 0; p < chunk; ++p) {
      const int32_t a = 2 * (first + p);
      for (int q = 0; q < 2; ++q) {
        __m256i columns[8];
        LoadColumnsOfPair<kRowInput>(samples + 64 * a, samples + 64 * partner(a), q, columns);
        __m256 d[8];
        AanTransformUnshiftedRows<Avx2Ops, kRowInput>(columns, d);  // rows, one per lane
        StoreRowPass(d, q, lines[p]);
      }
    }
    // Columns; register v of a pair then holds row v.
    for (int32_t p = 0; p < chunk; ++p) {
      AanTransform8<Avx2Ops, AanInput::kAny>(lines[p].left);
      AanTransform8<Avx2Ops, AanInput::kAny>(lines[p].right);
    }
    for (int32_t p = 0; p < chunk; ++p) {
      const int32_t a = 2 * (first + p);
      QuantizeAndStorePair<kForm>(lines[p], divisors, blocks[a], blocks[partner(a)]);
    }
  }
}

}  // namespace

template <BlockForm kForm>
JPEGZOOM_KERNEL_TARGET void DctQuantizeBlocksAvx2(const uint8_t* samples, int32_t count, const float* divisors,
                                                  QuantizedBlock* blocks) {
  DctQuantizeBlocks<AanInput::kWhole, kForm>(samples, count, divisors, blocks);
}

template <BlockForm kForm>
JPEGZOOM_KERNEL_TARGET void DctQuantizeWidenedBlocksAvx2(const uint8_t* samples, int32_t count,
                                                         const float* divisors, QuantizedBlock* blocks) {
  DctQuantizeBlocks<AanInput::kWholePairs, kForm>(samples, count, divisors, blocks);
}

JPEGZOOM_DCT_QUANTIZE_IN_BOTH_FORMS(DctQuantizeBlocksAvx2);
JPEGZOOM_DCT_QUANTIZE_IN_BOTH_FORMS(DctQuantizeWidenedBlocksAvx2);

}  // namespace jpegzoom

#endif
