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
#include "jpegenc/zigzag_row_masks.h"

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
};

JPEGZOOM_KERNEL_TARGET inline void Transpose8(__m256* r) {
  const __m256 a0 = _mm256_unpacklo_ps(r[0], r[1]);
  const __m256 a1 = _mm256_unpackhi_ps(r[0], r[1]);
  const __m256 a2 = _mm256_unpacklo_ps(r[2], r[3]);
  const __m256 a3 = _mm256_unpackhi_ps(r[2], r[3]);
  const __m256 a4 = _mm256_unpacklo_ps(r[4], r[5]);
  const __m256 a5 = _mm256_unpackhi_ps(r[4], r[5]);
  const __m256 a6 = _mm256_unpacklo_ps(r[6], r[7]);
  const __m256 a7 = _mm256_unpackhi_ps(r[6], r[7]);
  const __m256 b0 = _mm256_shuffle_ps(a0, a2, 0x44);
  const __m256 b1 = _mm256_shuffle_ps(a0, a2, 0xEE);
  const __m256 b2 = _mm256_shuffle_ps(a1, a3, 0x44);
  const __m256 b3 = _mm256_shuffle_ps(a1, a3, 0xEE);
  const __m256 b4 = _mm256_shuffle_ps(a4, a6, 0x44);
  const __m256 b5 = _mm256_shuffle_ps(a4, a6, 0xEE);
  const __m256 b6 = _mm256_shuffle_ps(a5, a7, 0x44);
  const __m256 b7 = _mm256_shuffle_ps(a5, a7, 0xEE);
  r[0] = _mm256_permute2f128_ps(b0, b4, 0x20);
  r[1] = _mm256_permute2f128_ps(b1, b5, 0x20);
  r[2] = _mm256_permute2f128_ps(b2, b6, 0x20);
  r[3] = _mm256_permute2f128_ps(b3, b7, 0x20);
  r[4] = _mm256_permute2f128_ps(b0, b4, 0x31);
  r[5] = _mm256_permute2f128_ps(b1, b5, 0x31);
  r[6] = _mm256_permute2f128_ps(b2, b6, 0x31);
  r[7] = _mm256_permute2f128_ps(b3, b7, 0x31);
}

// Loads a block of unsigned samples as eight registers of level-shifted
// columns (lane r of register c is row r, column c): the row pass then runs
// across registers. Byte c % 4 of word r in each half is row r, column c
// (BlockSampleIndex); flipping its top bit makes it the signed byte s - 128,
// which two shifts move to the bottom of its word with the sign extended.
// With kPairs the odd columns repeat the even ones and are not read.
template <AanInput kInput>
JPEGZOOM_KERNEL_TARGET inline void LoadColumns(const uint8_t* in, __m256* columns) {
  constexpr bool kPairs = kInput == AanInput::kWholePairs;
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
  for (int h = 0; h < 2; ++h) {
    const __m256i words = _mm256_xor_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32 * h)), flip);
    __m256* out = columns + 4 * h;
    out[0] = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(words, 24), 24));
    out[1] = kPairs ? out[0] : _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(words, 16), 24));
    out[2] = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(words, 8), 24));
    out[3] = kPairs ? out[2] : _mm256_cvtepi32_ps(_mm256_srai_epi32(words, 24));
  }
}

JPEGZOOM_KERNEL_TARGET inline uint64_t NonzeroZigzagMask(__m256i rows01, __m256i rows23, __m256i rows45, __m256i rows67) {
  // Saturating packs keep every nonzero coefficient nonzero.
  const __m256i zero = _mm256_setzero_si256();
  const uint32_t low = static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_packs_epi16(rows01, rows23), zero)));
  const uint32_t high = static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_packs_epi16(rows45, rows67), zero)));
  const uint64_t nonzero = ~((static_cast<uint64_t>(high) << 32) | low);
  // packs works per 128-bit lane: byte j of the mask covers row kRowOfByte[j].
  constexpr int kRowOfByte[8] = {0, 2, 1, 3, 4, 6, 5, 7};
  uint64_t zigzag = 0;
  for (int j = 0; j < 8; ++j) {
    zigzag |= zigzagRowMasks.bits[kRowOfByte[j]][(nonzero >> (8 * j)) & 0xFF];
  }
  return zigzag;
}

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

// The same integers from single precision where it is sure
// (single_precision_quantization.h): the nearest integer to q, with the
// largest |q - nearest| seen (exact) kept in `deviation`.
JPEGZOOM_KERNEL_TARGET inline __m256i QuantizeRowSingle(__m256 row, __m256 divisors, __m256& deviation) {
  const __m256 q = _mm256_mul_ps(row, divisors);
  const __m256 nearest = _mm256_round_ps(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m256 offset = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_sub_ps(q, nearest));
  deviation = _mm256_max_ps(deviation, offset);
  return _mm256_cvttps_epi32(nearest);
}

// Row 0 rounds halves up as the double path does, because its DC lane may be
// exact (see `exactLanes`): f = q + 0.5 and its floor. Where f is not whole,
// that floor is floor(q + 0.5) (monotonic rounding, whole numbers being
// floats), and q is no half-integer; a whole f gives |frac(f) - 1/2| = 1/2,
// the deviation that sends the block to the double path.
JPEGZOOM_KERNEL_TARGET inline __m256i QuantizeRowSingleHalfUp(__m256 row, __m256 divisors, __m256 exactLanes,
                                       __m256& deviation) {
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256 f = _mm256_add_ps(_mm256_mul_ps(row, divisors), half);
  const __m256 whole = _mm256_floor_ps(f);
  const __m256 offset = _mm256_andnot_ps(
      _mm256_set1_ps(-0.0f), _mm256_sub_ps(_mm256_sub_ps(f, whole), half));  // exact
  deviation = _mm256_max_ps(deviation, _mm256_andnot_ps(exactLanes, offset));
  return _mm256_cvttps_epi32(whole);
}

// Quantises the eight rows of a transformed block into natural-order 16-bit
// coefficients, two rows per register.
// `exactLanes` marks the lanes of row 0 whose single-precision result is
// exact and need no check.
JPEGZOOM_KERNEL_TARGET inline void QuantizeBlock8(const __m256* d, const __m256* narrowDivisors,
                           const __m256d* wideDivisors, __m256 exactLanes, __m256i* packed) {
  __m256i rows[8];
  __m256 deviation = _mm256_setzero_ps();
  rows[0] = QuantizeRowSingleHalfUp(d[0], narrowDivisors[0], exactLanes, deviation);
  for (int v = 1; v < 8; ++v) rows[v] = QuantizeRowSingle(d[v], narrowDivisors[v], deviation);
  const __m256 unsure = _mm256_cmp_ps(deviation, _mm256_set1_ps(kUnsureDeviation), _CMP_GE_OQ);
  if (!_mm256_testz_ps(unsure, unsure)) {
    for (int v = 0; v < 8; ++v) {
      rows[v] = QuantizeRowDouble(d[v], wideDivisors[2 * v], wideDivisors[2 * v + 1]);
    }
  }
  for (int v = 0; v < 8; v += 2) {
    // packs interleaves 128-bit lanes: (v lo, v+1 lo, v hi, v+1 hi) -> reorder.
    packed[v / 2] = _mm256_permute4x64_epi64(_mm256_packs_epi32(rows[v], rows[v + 1]), 0xD8);
  }
}

template <AanInput kRowInput>
JPEGZOOM_KERNEL_TARGET void DctQuantizeBlocks(const uint8_t* samples, int32_t count, const float* divisors,
                       QuantizedBlock* blocks) {
  __m256d wideDivisors[16];
  __m256 narrowDivisors[8];
  for (int h = 0; h < 16; ++h) wideDivisors[h] = _mm256_cvtps_pd(_mm_loadu_ps(divisors + 4 * h));
  for (int v = 0; v < 8; ++v) narrowDivisors[v] = _mm256_loadu_ps(divisors + 8 * v);
  const __m256 exactLanes = _mm256_castsi256_ps(
      _mm256_setr_epi32(DcProductIsExact(divisors) ? -1 : 0, 0, 0, 0, 0, 0, 0, 0));

  // Row passes of a few blocks, then their column passes, then their
  // quantisation: short independent iterations overlap better than one long
  // chain per block.
  constexpr int32_t kChunk = 8;
  __m256 rowPassed[kChunk][8];
  for (int32_t first = 0; first < count; first += kChunk) {
    const int32_t chunk = count - first < kChunk ? count - first : kChunk;
    for (int32_t b = 0; b < chunk; ++b) {
      __m256* d = rowPassed[b];
      LoadColumns<kRowInput>(samples + 64 * (first + b), d);
      AanTransform8<Avx2Ops, kRowInput>(d);  // rows, one per lane
      Transpose8(d);
    }
    // Columns; register v of a block then holds row v of the result.
    for (int32_t b = 0; b < chunk; ++b) AanTransform8<Avx2Ops, AanInput::kAny>(rowPassed[b]);
    for (int32_t b = 0; b < chunk; ++b) {
      __m256i packed[4];
      QuantizeBlock8(rowPassed[b], narrowDivisors, wideDivisors, exactLanes, packed);
      QuantizedBlock& out = blocks[first + b];
      for (int q = 0; q < 4; ++q) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.natural + 16 * q), packed[q]);
      }
      out.nonzeroZigzag = NonzeroZigzagMask(packed[0], packed[1], packed[2], packed[3]);
    }
  }
}

}  // namespace

JPEGZOOM_KERNEL_TARGET void DctQuantizeBlocksAvx2(const uint8_t* samples, int32_t count, const float* divisors,
                           QuantizedBlock* blocks) {
  DctQuantizeBlocks<AanInput::kWhole>(samples, count, divisors, blocks);
}

JPEGZOOM_KERNEL_TARGET void DctQuantizeWidenedBlocksAvx2(const uint8_t* samples, int32_t count, const float* divisors,
                                  QuantizedBlock* blocks) {
  DctQuantizeBlocks<AanInput::kWholePairs>(samples, count, divisors, blocks);
}

}  // namespace jpegzoom

#endif
