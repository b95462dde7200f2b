// SPDX-License-Identifier: BSD-3-Clause
// Baseline x86 kernel: eight lanes as two SSE2 registers.
#include "jpegenc/quantized_block.h"
#include "support/target_attributes.h"

#if defined(JPEGZOOM_X86)

#include <emmintrin.h>

#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("sse2")
#include "jpegenc/aan_transform-inl.h"
#include "jpegenc/single_precision_quantization.h"
#include "jpegenc/zigzag_row_masks.h"

namespace jpegzoom {
namespace {

struct Lanes8 {
  __m128 low;   // lanes 0-3
  __m128 high;  // lanes 4-7
};
struct WideLanes8 {
  __m128d part[4];  // lanes 0-1, 2-3, 4-5, 6-7
};

JPEGZOOM_KERNEL_TARGET inline void WidenHalf(__m128 v, __m128d* out) {
  out[0] = _mm_cvtps_pd(v);
  out[1] = _mm_cvtps_pd(_mm_movehl_ps(v, v));
}
JPEGZOOM_KERNEL_TARGET inline __m128 NarrowHalf(const __m128d* in) {
  return _mm_movelh_ps(_mm_cvtpd_ps(in[0]), _mm_cvtpd_ps(in[1]));
}

struct Sse2Ops {
  using Vector = Lanes8;
  using Wide = WideLanes8;
  JPEGZOOM_KERNEL_TARGET static Lanes8 Add(Lanes8 a, Lanes8 b) {
    return {_mm_add_ps(a.low, b.low), _mm_add_ps(a.high, b.high)};
  }
  JPEGZOOM_KERNEL_TARGET static Lanes8 Sub(Lanes8 a, Lanes8 b) {
    return {_mm_sub_ps(a.low, b.low), _mm_sub_ps(a.high, b.high)};
  }
  JPEGZOOM_KERNEL_TARGET static Lanes8 Zero() { return {_mm_setzero_ps(), _mm_setzero_ps()}; }
  JPEGZOOM_KERNEL_TARGET static Lanes8 Times(Lanes8 a, float c) {
    const __m128 constant = _mm_set1_ps(c);
    return {_mm_mul_ps(a.low, constant), _mm_mul_ps(a.high, constant)};
  }
  JPEGZOOM_KERNEL_TARGET static WideLanes8 Widen(Lanes8 v) {
    WideLanes8 wide;
    WidenHalf(v.low, wide.part);
    WidenHalf(v.high, wide.part + 2);
    return wide;
  }
  JPEGZOOM_KERNEL_TARGET static WideLanes8 WideAdd(const WideLanes8& a, const WideLanes8& b) {
    WideLanes8 sum;
    for (int i = 0; i < 4; ++i) sum.part[i] = _mm_add_pd(a.part[i], b.part[i]);
    return sum;
  }
  JPEGZOOM_KERNEL_TARGET static WideLanes8 WideSub(const WideLanes8& a, const WideLanes8& b) {
    WideLanes8 difference;
    for (int i = 0; i < 4; ++i) difference.part[i] = _mm_sub_pd(a.part[i], b.part[i]);
    return difference;
  }
  JPEGZOOM_KERNEL_TARGET static WideLanes8 WideTimes(const WideLanes8& a, double c) {
    const __m128d constant = _mm_set1_pd(c);
    WideLanes8 product;
    for (int i = 0; i < 4; ++i) product.part[i] = _mm_mul_pd(a.part[i], constant);
    return product;
  }
  JPEGZOOM_KERNEL_TARGET static Lanes8 Narrow(const WideLanes8& v) { return {NarrowHalf(v.part), NarrowHalf(v.part + 2)}; }
};

// Level-shifted columns: lane r of d[c] is row r, column c. Byte c % 4 of
// word r in each half holds row r, column c (BlockSampleIndex). With kPairs
// the odd columns repeat the even ones and are not read.
template <AanInput kInput>
JPEGZOOM_KERNEL_TARGET inline void LoadColumns(const uint8_t* in, Lanes8* d) {
  __m128i words[4];  // rows 0-3 left, rows 4-7 left, rows 0-3 right, rows 4-7 right
  for (int i = 0; i < 4; ++i) {
    words[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * i));
  }
  const __m128i lowByte = _mm_set1_epi32(0xFF);
  const __m128i shift = _mm_set1_epi32(128);
  constexpr int kStep = kInput == AanInput::kWholePairs ? 2 : 1;
  for (int c = 0; c < 8; c += kStep) {
    const __m128i count = _mm_cvtsi32_si128(8 * (c % 4));
    const __m128i* half = words + 2 * (c / 4);
    d[c] = {_mm_cvtepi32_ps(_mm_sub_epi32(_mm_and_si128(_mm_srl_epi32(half[0], count), lowByte), shift)),
            _mm_cvtepi32_ps(_mm_sub_epi32(_mm_and_si128(_mm_srl_epi32(half[1], count), lowByte), shift))};
    if (kStep == 2) d[c + 1] = d[c];
  }
}

// Transposes the 8 x 8 floats as four 4 x 4 quarters.
JPEGZOOM_KERNEL_TARGET inline void Transpose8(Lanes8* r) {
  __m128 q[4][4];  // quarter (top-left, top-right, bottom-left, bottom-right), row
  for (int i = 0; i < 4; ++i) {
    q[0][i] = r[i].low;
    q[1][i] = r[i].high;
    q[2][i] = r[i + 4].low;
    q[3][i] = r[i + 4].high;
  }
  for (auto& quarter : q) _MM_TRANSPOSE4_PS(quarter[0], quarter[1], quarter[2], quarter[3]);
  for (int i = 0; i < 4; ++i) {
    r[i] = {q[0][i], q[2][i]};
    r[i + 4] = {q[1][i], q[3][i]};
  }
}

// p = x * divisor in double (exact), + 16384.5 rounded to double, truncated,
// - 16384, for four lanes.
JPEGZOOM_KERNEL_TARGET inline __m128i QuantizeHalfDouble(__m128 x, const __m128d* divisors) {
  __m128d wide[2];
  WidenHalf(x, wide);
  const __m128d offset = _mm_set1_pd(16384.5);
  const __m128i low = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(wide[0], divisors[0]), offset));
  const __m128i high = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(wide[1], divisors[1]), offset));
  return _mm_sub_epi32(_mm_unpacklo_epi64(low, high), _mm_set1_epi32(16384));
}

// The same integers from single precision where it is sure
// (single_precision_quantization.h): the integer nearest to q = x * divisor
// (cvtps2dq rounds to nearest, as every other step here does), and
// q - nearest (exact) in `offset`.
JPEGZOOM_KERNEL_TARGET inline __m128i NearestOfProduct(__m128 x, __m128 divisors, __m128& offset) {
  const __m128 q = _mm_mul_ps(x, divisors);
  const __m128i nearest = _mm_cvtps_epi32(q);
  offset = _mm_sub_ps(q, _mm_cvtepi32_ps(nearest));
  return nearest;
}

JPEGZOOM_KERNEL_TARGET inline __m128 Magnitude(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }

// Four lanes, with the largest |q - nearest| seen kept in `deviation`.
JPEGZOOM_KERNEL_TARGET inline __m128i QuantizeHalfSingle(__m128 x, __m128 divisors, __m128& deviation) {
  __m128 offset;
  const __m128i nearest = NearestOfProduct(x, divisors, offset);
  deviation = _mm_max_ps(deviation, Magnitude(offset));
  return nearest;
}

// Lanes 0-3 of row 0, whose DC lane is exact where `exactDc` says so: there
// a tie is real and rounds up, as in the double path, and no deviation is
// kept. Rounding to even took it down where q - nearest is +1/2.
JPEGZOOM_KERNEL_TARGET inline __m128i QuantizeDcHalfSingle(__m128 x, __m128 divisors, __m128 exactDc,
                                                           __m128& deviation) {
  __m128 offset;
  const __m128i nearest = NearestOfProduct(x, divisors, offset);
  deviation = _mm_max_ps(deviation, _mm_andnot_ps(exactDc, Magnitude(offset)));
  const __m128 tieTakenDown = _mm_and_ps(exactDc, _mm_cmpeq_ps(offset, _mm_set1_ps(0.5f)));
  return _mm_sub_epi32(nearest, _mm_castps_si128(tieTakenDown));  // all ones is -1
}

// The eight rows of a transformed block as 16-bit coefficients.
JPEGZOOM_KERNEL_TARGET inline void QuantizeRows(const Lanes8* d, const __m128* narrowDivisors,
                                                const __m128d* wideDivisors, __m128 exactDc, __m128i* rows) {
  __m128 deviation = _mm_setzero_ps();
  rows[0] = _mm_packs_epi32(QuantizeDcHalfSingle(d[0].low, narrowDivisors[0], exactDc, deviation),
                            QuantizeHalfSingle(d[0].high, narrowDivisors[1], deviation));
  for (int v = 1; v < 8; ++v) {
    rows[v] = _mm_packs_epi32(QuantizeHalfSingle(d[v].low, narrowDivisors[2 * v], deviation),
                              QuantizeHalfSingle(d[v].high, narrowDivisors[2 * v + 1], deviation));
  }
  if (_mm_movemask_ps(_mm_cmpge_ps(deviation, _mm_set1_ps(kUnsureDeviation))) != 0) {
    for (int v = 0; v < 8; ++v) {
      rows[v] = _mm_packs_epi32(QuantizeHalfDouble(d[v].low, wideDivisors + 4 * v),
                                QuantizeHalfDouble(d[v].high, wideDivisors + 4 * v + 2));
    }
  }
}

template <AanInput kRowInput>
JPEGZOOM_KERNEL_TARGET void DctQuantizeBlocks(const uint8_t* samples, int32_t count, const float* divisors,
                       QuantizedBlock* blocks) {
  __m128d wideDivisors[32];
  __m128 narrowDivisors[16];
  for (int h = 0; h < 32; ++h) {
    wideDivisors[h] = _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(divisors + 2 * h))));
  }
  for (int h = 0; h < 16; ++h) narrowDivisors[h] = _mm_loadu_ps(divisors + 4 * h);
  const __m128 exactDc = _mm_castsi128_ps(_mm_setr_epi32(DcProductIsExact(divisors) ? -1 : 0, 0, 0, 0));
  for (int32_t b = 0; b < count; ++b) {
    Lanes8 d[8];
    LoadColumns<kRowInput>(samples + 64 * b, d);
    AanTransform8<Sse2Ops, kRowInput>(d);  // rows, one per lane
    Transpose8(d);
    AanTransform8<Sse2Ops, AanInput::kAny>(d);  // columns; d[v] now holds row v of the result

    __m128i rows[8];
    QuantizeRows(d, narrowDivisors, wideDivisors, exactDc, rows);
    QuantizedBlock& out = blocks[b];
    __m128i zeros = _mm_setzero_si128();
    uint64_t naturalZeros = 0;
    for (int v = 0; v < 8; ++v) {
      const __m128i row = rows[v];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.natural + 8 * v), row);
      if (v % 2 == 0) {
        zeros = row;
      } else {
        // Saturating packs keep every nonzero coefficient nonzero.
        const __m128i bytes = _mm_packs_epi16(zeros, row);
        const uint32_t bits = static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
        naturalZeros |= static_cast<uint64_t>(bits) << (16 * (v / 2));
      }
    }
    uint64_t zigzag = 0;
    for (int r = 0; r < 8; ++r) zigzag |= zigzagRowMasks.bits[r][(~naturalZeros >> (8 * r)) & 0xFF];
    out.nonzeroZigzag = zigzag;
  }
}

}  // namespace

JPEGZOOM_KERNEL_TARGET void DctQuantizeBlocksSse2(const uint8_t* samples, int32_t count, const float* divisors,
                           QuantizedBlock* blocks) {
  DctQuantizeBlocks<AanInput::kWhole>(samples, count, divisors, blocks);
}

JPEGZOOM_KERNEL_TARGET void DctQuantizeWidenedBlocksSse2(const uint8_t* samples, int32_t count, const float* divisors,
                                  QuantizedBlock* blocks) {
  DctQuantizeBlocks<AanInput::kWholePairs>(samples, count, divisors, blocks);
}

}  // namespace jpegzoom

#endif
