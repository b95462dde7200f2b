// SPDX-License-Identifier: BSD-3-Clause
// AVX-512 kernel: two blocks side by side in each 512-bit register, block A
// in lanes 0-7 and block B in lanes 8-15, so every step of the transform
// serves sixteen lines. AVX-512 F, VL, BW and DQ only: FMA would fuse
// products and sums.
#include "jpegenc/quantized_block.h"
#include "support/target_attributes.h"

#if defined(JPEGZOOM_X86)

// GCC 12's 512-bit intrinsics start from _mm512_undefined_*() and trip its
// uninitialised-value warnings in their own header.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("avx512f,avx512vl,avx512bw,avx512dq")
#include "jpegenc/aan_transform-inl.h"
#include "jpegenc/quantized_block_store_avx512-inl.h"
#include "jpegenc/single_precision_quantization.h"

namespace jpegzoom {
namespace {

// Sixteen floats widened to doubles, each exactly: block A's eight, block B's.
struct WidePair {
  __m512d low;
  __m512d high;
};

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m512d LowToDouble(__m512 v) {
  return _mm512_cvtps_pd(_mm512_castps512_ps256(v));
}
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m512d HighToDouble(__m512 v) {
  return _mm512_cvtps_pd(_mm512_extractf32x8_ps(v, 1));
}

struct Avx512PairOps {
  using Vector = __m512;
  using Wide = WidePair;
  using Whole = __m512i;
  JPEGZOOM_KERNEL_TARGET static __m512 Add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
  JPEGZOOM_KERNEL_TARGET static __m512 Sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
  JPEGZOOM_KERNEL_TARGET static __m512 Times(__m512 a, float c) {
    return _mm512_mul_ps(a, _mm512_set1_ps(c));
  }
  JPEGZOOM_KERNEL_TARGET static __m512 Zero() { return _mm512_setzero_ps(); }
  JPEGZOOM_KERNEL_TARGET static Wide Widen(__m512 v) { return {LowToDouble(v), HighToDouble(v)}; }
  JPEGZOOM_KERNEL_TARGET static Wide WideAdd(Wide a, Wide b) {
    return {_mm512_add_pd(a.low, b.low), _mm512_add_pd(a.high, b.high)};
  }
  JPEGZOOM_KERNEL_TARGET static Wide WideSub(Wide a, Wide b) {
    return {_mm512_sub_pd(a.low, b.low), _mm512_sub_pd(a.high, b.high)};
  }
  JPEGZOOM_KERNEL_TARGET static Wide WideTimes(Wide a, double c) {
    const __m512d constant = _mm512_set1_pd(c);
    return {_mm512_mul_pd(a.low, constant), _mm512_mul_pd(a.high, constant)};
  }
  JPEGZOOM_KERNEL_TARGET static Wide RoundToSingle(Wide v) {
    return {_mm512_cvtps_pd(_mm512_cvtpd_ps(v.low)), _mm512_cvtps_pd(_mm512_cvtpd_ps(v.high))};
  }
  JPEGZOOM_KERNEL_TARGET static __m512 Narrow(Wide v) {
    return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(v.low)),
                              _mm512_cvtpd_ps(v.high), 1);
  }
  JPEGZOOM_KERNEL_TARGET static __m512i WholeAdd(__m512i a, __m512i b) { return _mm512_add_epi32(a, b); }
  JPEGZOOM_KERNEL_TARGET static __m512i WholeSub(__m512i a, __m512i b) { return _mm512_sub_epi32(a, b); }
  JPEGZOOM_KERNEL_TARGET static __m512i Constant(int32_t c) { return _mm512_set1_epi32(c); }
  JPEGZOOM_KERNEL_TARGET static __m512 FromWhole(__m512i v) { return _mm512_cvtepi32_ps(v); }
  JPEGZOOM_KERNEL_TARGET static Wide WideFromWhole(__m512i v) {
    return {_mm512_cvtepi32_pd(_mm512_castsi512_si256(v)), _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(v, 1))};
  }
};

// Both blocks' 8 x 8 transposes at once: within each 128-bit lane as the
// AVX2 kernel does, then the exchange of 128-bit lanes inside each block's
// half, one merge-masked shuffle per register.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void TransposePair(__m512* r) {
  __m512 a[8];
  for (int i = 0; i < 4; ++i) {
    a[2 * i] = _mm512_unpacklo_ps(r[2 * i], r[2 * i + 1]);
    a[2 * i + 1] = _mm512_unpackhi_ps(r[2 * i], r[2 * i + 1]);
  }
  __m512 b[8];
  for (int i = 0; i < 2; ++i) {
    b[4 * i] = _mm512_shuffle_ps(a[4 * i], a[4 * i + 2], 0x44);
    b[4 * i + 1] = _mm512_shuffle_ps(a[4 * i], a[4 * i + 2], 0xEE);
    b[4 * i + 2] = _mm512_shuffle_ps(a[4 * i + 1], a[4 * i + 3], 0x44);
    b[4 * i + 3] = _mm512_shuffle_ps(a[4 * i + 1], a[4 * i + 3], 0xEE);
  }
  // 128-bit lanes: b[i] holds (A row i, A row i + 4, B row i, B row i + 4)
  // of columns 0-3, b[i + 4] the same of columns 4-7.
  for (int i = 0; i < 4; ++i) {
    r[i] = _mm512_mask_shuffle_f32x4(b[i], 0xF0F0, b[i + 4], b[i + 4], 0x80);
    r[i + 4] = _mm512_mask_shuffle_f32x4(b[i + 4], 0x0F0F, b[i], b[i], 0x31);
  }
}

// The byte shuffle that zero-extends byte j of every 32-bit word.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m512i ByteOfEveryWord(int j) {
  const auto entry = [j](int word) { return static_cast<int32_t>(0x80808000u | static_cast<uint32_t>(4 * word + j)); };
  return _mm512_set4_epi32(entry(3), entry(2), entry(1), entry(0));
}

// The columns of blocks a and b, not level-shifted (lane r of register c:
// row r, column c of block a; lane 8 + r: of block b), from the byte layout
// the AVX2 kernel reads (BlockSampleIndex): byte c % 4 of word r in half c / 4,
// taken out with byte shuffles rather than shifts, which occupy the
// floating-point adders' ports.
template <AanInput kInput>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void LoadColumnPair(const uint8_t* a, const uint8_t* b,
                                                                  __m512i* columns) {
  constexpr bool kPairs = kInput == AanInput::kWholePairs;
  for (int h = 0; h < 2; ++h) {
    const __m512i words = _mm512_inserti64x4(
        _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 32 * h))),
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32 * h)), 1);
    __m512i* out = columns + 4 * h;
    out[0] = _mm512_and_si512(words, _mm512_set1_epi32(0xFF));
    out[1] = kPairs ? out[0] : _mm512_shuffle_epi8(words, ByteOfEveryWord(1));
    out[2] = _mm512_shuffle_epi8(words, ByteOfEveryWord(2));
    out[3] = kPairs ? out[2] : _mm512_shuffle_epi8(words, ByteOfEveryWord(3));
  }
}

// The rounding of QuantizeBlock, exactly: p = x * divisor in double (exact),
// + 16384.5 rounded to double, truncated, - 16384.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m512i QuantizeRowDouble(__m512 row, __m512d divisors) {
  const __m512d offset = _mm512_set1_pd(16384.5);
  const __m256i low = _mm512_cvttpd_epi32(_mm512_add_pd(_mm512_mul_pd(LowToDouble(row), divisors), offset));
  const __m256i high = _mm512_cvttpd_epi32(_mm512_add_pd(_mm512_mul_pd(HighToDouble(row), divisors), offset));
  return _mm512_sub_epi32(_mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1),
                          _mm512_set1_epi32(16384));
}

// vrangeps's larger magnitude, with the sign cleared.
constexpr int kLargerMagnitude = 0x0B;

// The same integers from single precision where it is sure
// (single_precision_quantization.h): the nearest integer to q = x * divisor,
// with the largest |q - nearest| (vreduceps, exact) kept in `deviation`.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m512i QuantizeRowSingle(__m512 row, __m512 divisors,
                                                                        __m512& deviation) {
  constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
  const __m512 q = _mm512_mul_ps(row, divisors);
  deviation = _mm512_range_ps(deviation, _mm512_reduce_ps(q, kNearest), kLargerMagnitude);
  return _mm512_cvt_roundps_epi32(q, kNearest);
}

// Rows 0 and 4 likewise, except in the lanes of whole-number coefficients
// whose product is exact (`exact`): there a tie is real and rounds up, as in
// the double path, to the floor of q + 0.5 (exact too), and no deviation is
// kept.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m512i QuantizeRowOfWholes(__m512 row, __m512 divisors,
                                                                          __mmask16 exact, __m512& deviation) {
  constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
  const __m512 q = _mm512_mul_ps(row, divisors);
  deviation = _mm512_mask_range_ps(deviation, static_cast<__mmask16>(~exact), deviation,
                                   _mm512_reduce_ps(q, kNearest), kLargerMagnitude);
  return _mm512_mask_cvt_roundps_epi32(_mm512_cvt_roundps_epi32(q, kNearest), exact,
                                       _mm512_add_ps(q, _mm512_set1_ps(0.5f)),
                                       _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

// Rows v and v + 1 of both blocks, as 32-bit coefficients, to 16-bit ones in
// the 128-bit lanes A's row v, A's row v + 1, B's row v, B's row v + 1; the
// coefficients fit in 16 bits, so keeping the low halves is exact.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m512i PackRowPair(__m512i rowV, __m512i rowNext) {
  const __m512i words = _mm512_setr_epi32(
      0x00020000, 0x00060004, 0x000A0008, 0x000E000C, 0x00220020, 0x00260024, 0x002A0028, 0x002E002C,
      0x00120010, 0x00160014, 0x001A0018, 0x001E001C, 0x00320030, 0x00360034, 0x003A0038, 0x003E003C);
  return _mm512_permutex2var_epi16(rowV, words, rowNext);
}

struct Divisors {
  __m512 narrow[8];   // row v of the table in both halves
  __m512d wide[8];    // row v in double
  // Of rows 0 and 4, the lanes of whole-number coefficients (columns 0 and 4)
  // whose single-precision result is exact.
  __mmask16 exactWholes[2];
};

JPEGZOOM_KERNEL_TARGET inline Divisors LoadDivisors(const float* divisors) {
  Divisors d;
  for (int v = 0; v < 8; ++v) {
    const __m256 row = _mm256_loadu_ps(divisors + 8 * v);
    d.narrow[v] = _mm512_insertf32x8(_mm512_castps256_ps512(row), row, 1);
    d.wide[v] = _mm512_cvtps_pd(row);
  }
  for (int i = 0; i < 2; ++i) {
    d.exactWholes[i] = static_cast<__mmask16>((ExactWholeLane(divisors, 2 * i) ? 0x0101 : 0) |
                                              (ExactWholeLane(divisors, 2 * i + 1) ? 0x1010 : 0));
  }
  return d;
}

// Quantises the transformed pair (register v: row v of both blocks) and
// stores both blocks; a and b may be the same block.
template <BlockForm kForm>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void QuantizeAndStorePair(
    const __m512* d, const Divisors& divisors, QuantizedBlock& a, QuantizedBlock& b) {
  __m512i rows[8];
  __m512 deviation = _mm512_setzero_ps();
  for (int v = 0; v < 8; ++v) {
    rows[v] = v % 4 == 0 ? QuantizeRowOfWholes(d[v], divisors.narrow[v], divisors.exactWholes[v / 4], deviation)
                         : QuantizeRowSingle(d[v], divisors.narrow[v], deviation);
  }
  if (_mm512_cmp_ps_mask(deviation, _mm512_set1_ps(kUnsureDeviation), _CMP_GE_OQ) != 0) {
    for (int v = 0; v < 8; ++v) rows[v] = QuantizeRowDouble(d[v], divisors.wide[v]);
  }
  __m512i pairs[4];
  for (int v = 0; v < 8; v += 2) pairs[v / 2] = PackRowPair(rows[v], rows[v + 1]);
  // 128-bit lanes: pairs[i] holds (A row 2i, A row 2i+1, B row 2i, B row 2i+1).
  StoreQuantizedBlockAvx512<kForm>(_mm512_shuffle_i64x2(pairs[0], pairs[1], 0x44), _mm512_shuffle_i64x2(pairs[2], pairs[3], 0x44),
                            a);
  StoreQuantizedBlockAvx512<kForm>(_mm512_shuffle_i64x2(pairs[0], pairs[1], 0xEE), _mm512_shuffle_i64x2(pairs[2], pairs[3], 0xEE),
                            b);
}

// Pairs of blocks (2p, 2p + 1), or with kSelfPaired the one block paired
// with itself. Row passes of a few pairs, then their column passes, then
// their quantisation: short independent iterations overlap better than one
// long chain per pair.
template <AanInput kRowInput, BlockForm kForm, bool kSelfPaired>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void DctQuantizePairs(const uint8_t* samples, int32_t pairCount,
                                                                    const Divisors& divisors,
                                                                    QuantizedBlock* blocks) {
  constexpr int32_t kChunk = 4;
  constexpr int32_t kPartner = kSelfPaired ? 0 : 1;
  __m512 rowPassed[kChunk][8];
  for (int32_t first = 0; first < pairCount; first += kChunk) {
    const int32_t chunk = pairCount - first < kChunk ? pairCount - first : kChunk;
    for (int32_t p = 0; p < chunk; ++p) {
      const uint8_t* a = samples + 128 * (first + p);
      __m512* d = rowPassed[p];
      __m512i columns[8];
      LoadColumnPair<kRowInput>(a, a + 64 * kPartner, columns);
      AanTransformUnshiftedRows<Avx512PairOps, kRowInput>(columns, d);  // rows, one per lane
      TransposePair(d);
    }
    // Columns; register v of a pair then holds row v.
    for (int32_t p = 0; p < chunk; ++p) AanTransform8<Avx512PairOps, AanInput::kAny>(rowPassed[p]);
    for (int32_t p = 0; p < chunk; ++p) {
      QuantizedBlock* a = blocks + 2 * (first + p);
      QuantizeAndStorePair<kForm>(rowPassed[p], divisors, a[0], a[kPartner]);
    }
  }
}

// The pairs apart from an odd last block, so that their loops need no
// partner index.
template <AanInput kRowInput, BlockForm kForm>
JPEGZOOM_KERNEL_TARGET void DctQuantizeBlocks(const uint8_t* samples, int32_t count, const float* divisorTable,
                                              QuantizedBlock* blocks) {
  const Divisors divisors = LoadDivisors(divisorTable);
  DctQuantizePairs<kRowInput, kForm, false>(samples, count / 2, divisors, blocks);
  if (count % 2 != 0) {
    DctQuantizePairs<kRowInput, kForm, true>(samples + 64 * (count - 1), 1, divisors, blocks + count - 1);
  }
}

}  // namespace

template <BlockForm kForm>
JPEGZOOM_KERNEL_TARGET void DctQuantizeBlocksAvx512(const uint8_t* samples, int32_t count,
                                                    const float* divisors, QuantizedBlock* blocks) {
  DctQuantizeBlocks<AanInput::kWhole, kForm>(samples, count, divisors, blocks);
}

template <BlockForm kForm>
JPEGZOOM_KERNEL_TARGET void DctQuantizeWidenedBlocksAvx512(const uint8_t* samples, int32_t count,
                                                           const float* divisors, QuantizedBlock* blocks) {
  DctQuantizeBlocks<AanInput::kWholePairs, kForm>(samples, count, divisors, blocks);
}

JPEGZOOM_DCT_QUANTIZE_IN_BOTH_FORMS(DctQuantizeBlocksAvx512);
JPEGZOOM_DCT_QUANTIZE_IN_BOTH_FORMS(DctQuantizeWidenedBlocksAvx512);

}  // namespace jpegzoom

#endif
