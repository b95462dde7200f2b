// SPDX-License-Identifier: BSD-3-Clause
// AArch64 kernel: eight lanes as two NEON registers of floats, the double
// steps in registers of two doubles. Every NEON operation used here is one
// IEEE operation rounded to nearest, as the scalar transform's.
#include "jpegenc/quantized_block.h"
#include "support/target_attributes.h"

#if defined(JPEGZOOM_ARM64)

#include <arm_neon.h>

#define JPEGZOOM_KERNEL_TARGET
#include "jpegenc/aan_transform-inl.h"
#include "jpegenc/single_precision_quantization.h"
#include "jpegenc/zigzag_row_masks.h"

namespace jpegzoom {
namespace {

struct Lanes8 {
  float32x4_t low;   // lanes 0-3
  float32x4_t high;  // lanes 4-7
};
struct WideLanes8 {
  float64x2_t part[4];  // lanes 0-1, 2-3, 4-5, 6-7
};

inline void WidenHalf(float32x4_t v, float64x2_t* out) {
  out[0] = vcvt_f64_f32(vget_low_f32(v));
  out[1] = vcvt_high_f64_f32(v);
}
inline float32x4_t NarrowHalf(const float64x2_t* in) {
  return vcvt_high_f32_f64(vcvt_f32_f64(in[0]), in[1]);
}

struct NeonOps {
  using Vector = Lanes8;
  using Wide = WideLanes8;
  static Lanes8 Add(Lanes8 a, Lanes8 b) { return {vaddq_f32(a.low, b.low), vaddq_f32(a.high, b.high)}; }
  static Lanes8 Sub(Lanes8 a, Lanes8 b) { return {vsubq_f32(a.low, b.low), vsubq_f32(a.high, b.high)}; }
  static Lanes8 Zero() { return {vdupq_n_f32(0.0f), vdupq_n_f32(0.0f)}; }
  static Lanes8 Times(Lanes8 a, float c) {
    const float32x4_t constant = vdupq_n_f32(c);
    return {vmulq_f32(a.low, constant), vmulq_f32(a.high, constant)};
  }
  static WideLanes8 Widen(Lanes8 v) {
    WideLanes8 wide;
    WidenHalf(v.low, wide.part);
    WidenHalf(v.high, wide.part + 2);
    return wide;
  }
  static WideLanes8 WideAdd(const WideLanes8& a, const WideLanes8& b) {
    WideLanes8 sum;
    for (int i = 0; i < 4; ++i) sum.part[i] = vaddq_f64(a.part[i], b.part[i]);
    return sum;
  }
  static WideLanes8 WideSub(const WideLanes8& a, const WideLanes8& b) {
    WideLanes8 difference;
    for (int i = 0; i < 4; ++i) difference.part[i] = vsubq_f64(a.part[i], b.part[i]);
    return difference;
  }
  static WideLanes8 WideTimes(const WideLanes8& a, double c) {
    const float64x2_t constant = vdupq_n_f64(c);
    WideLanes8 product;
    for (int i = 0; i < 4; ++i) product.part[i] = vmulq_f64(a.part[i], constant);
    return product;
  }
  static Lanes8 Narrow(const WideLanes8& v) { return {NarrowHalf(v.part), NarrowHalf(v.part + 2)}; }
};

// Level-shifted columns: lane r of d[c] is row r, column c. Byte c % 4 of
// word r in each half holds row r, column c (BlockSampleIndex). With kPairs
// the odd columns repeat the even ones and are not read.
template <AanInput kInput>
inline void LoadColumns(const uint8_t* in, Lanes8* d) {
  uint32x4_t words[4];  // rows 0-3 left, rows 4-7 left, rows 0-3 right, rows 4-7 right
  for (int i = 0; i < 4; ++i) words[i] = vld1q_u32(reinterpret_cast<const uint32_t*>(in + 16 * i));
  const uint32x4_t lowByte = vdupq_n_u32(0xFF);
  const int32x4_t shift = vdupq_n_s32(128);
  constexpr int kStep = kInput == AanInput::kWholePairs ? 2 : 1;
  for (int c = 0; c < 8; c += kStep) {
    const int32x4_t count = vdupq_n_s32(-8 * (c % 4));  // a negative count shifts right
    const uint32x4_t* half = words + 2 * (c / 4);
    const auto column = [&](uint32x4_t w) {
      const int32x4_t sample = vreinterpretq_s32_u32(vandq_u32(vshlq_u32(w, count), lowByte));
      return vcvtq_f32_s32(vsubq_s32(sample, shift));
    };
    d[c] = {column(half[0]), column(half[1])};
    if (kStep == 2) d[c + 1] = d[c];
  }
}

inline void Transpose4(float32x4_t* q) {
  const float32x4_t t0 = vtrn1q_f32(q[0], q[1]);
  const float32x4_t t1 = vtrn2q_f32(q[0], q[1]);
  const float32x4_t t2 = vtrn1q_f32(q[2], q[3]);
  const float32x4_t t3 = vtrn2q_f32(q[2], q[3]);
  const auto pairs = [](float32x4_t v) { return vreinterpretq_f64_f32(v); };
  q[0] = vreinterpretq_f32_f64(vtrn1q_f64(pairs(t0), pairs(t2)));
  q[1] = vreinterpretq_f32_f64(vtrn1q_f64(pairs(t1), pairs(t3)));
  q[2] = vreinterpretq_f32_f64(vtrn2q_f64(pairs(t0), pairs(t2)));
  q[3] = vreinterpretq_f32_f64(vtrn2q_f64(pairs(t1), pairs(t3)));
}

// Transposes the 8 x 8 floats as four 4 x 4 quarters.
inline void Transpose8(Lanes8* r) {
  float32x4_t q[4][4];  // quarter (top-left, top-right, bottom-left, bottom-right), row
  for (int i = 0; i < 4; ++i) {
    q[0][i] = r[i].low;
    q[1][i] = r[i].high;
    q[2][i] = r[i + 4].low;
    q[3][i] = r[i + 4].high;
  }
  for (auto& quarter : q) Transpose4(quarter);
  for (int i = 0; i < 4; ++i) {
    r[i] = {q[0][i], q[2][i]};
    r[i + 4] = {q[1][i], q[3][i]};
  }
}

// p = x * divisor in double (exact), + 16384.5 rounded to double, truncated,
// - 16384, for four lanes.
inline int32x4_t QuantizeHalfDouble(float32x4_t x, const float64x2_t* divisors) {
  float64x2_t wide[2];
  WidenHalf(x, wide);
  const float64x2_t offset = vdupq_n_f64(16384.5);
  const int32x2_t low = vmovn_s64(vcvtq_s64_f64(vaddq_f64(vmulq_f64(wide[0], divisors[0]), offset)));
  const int32x2_t high = vmovn_s64(vcvtq_s64_f64(vaddq_f64(vmulq_f64(wide[1], divisors[1]), offset)));
  return vsubq_s32(vcombine_s32(low, high), vdupq_n_s32(16384));
}

// The same integers from single precision where it is sure
// (single_precision_quantization.h): the integer nearest to q = x * divisor,
// with the largest |q - nearest| (exact) kept in `deviation`.
inline int32x4_t QuantizeHalfSingle(float32x4_t x, float32x4_t divisors, float32x4_t& deviation) {
  const float32x4_t q = vmulq_f32(x, divisors);
  deviation = vmaxq_f32(deviation, vabdq_f32(q, vrndnq_f32(q)));
  return vcvtnq_s32_f32(q);
}

// Lanes 0-3 of row 0, whose DC lane is exact where `exactDc` says so: there
// a tie is real and rounds up, as in the double path, and no deviation is
// kept. Rounding to even took it down where q - nearest is +1/2.
inline int32x4_t QuantizeDcHalfSingle(float32x4_t x, float32x4_t divisors, uint32x4_t exactDc,
                                      float32x4_t& deviation) {
  const float32x4_t q = vmulq_f32(x, divisors);
  const float32x4_t nearest = vrndnq_f32(q);
  const float32x4_t offset = vsubq_f32(q, nearest);  // exact
  const uint32x4_t magnitude = vreinterpretq_u32_f32(vabsq_f32(offset));
  deviation = vmaxq_f32(deviation, vreinterpretq_f32_u32(vbicq_u32(magnitude, exactDc)));
  const uint32x4_t tieTakenDown = vandq_u32(exactDc, vceqq_f32(offset, vdupq_n_f32(0.5f)));
  return vsubq_s32(vcvtq_s32_f32(nearest), vreinterpretq_s32_u32(tieTakenDown));  // all ones is -1
}

// The eight rows of a transformed block as 16-bit coefficients; saturating
// narrowing keeps every coefficient, which fits 16 bits.
inline void QuantizeRows(const Lanes8* d, const float32x4_t* narrowDivisors, const float64x2_t* wideDivisors,
                         uint32x4_t exactDc, int16x8_t* rows) {
  float32x4_t deviation = vdupq_n_f32(0.0f);
  rows[0] = vcombine_s16(vqmovn_s32(QuantizeDcHalfSingle(d[0].low, narrowDivisors[0], exactDc, deviation)),
                         vqmovn_s32(QuantizeHalfSingle(d[0].high, narrowDivisors[1], deviation)));
  for (int v = 1; v < 8; ++v) {
    rows[v] = vcombine_s16(vqmovn_s32(QuantizeHalfSingle(d[v].low, narrowDivisors[2 * v], deviation)),
                           vqmovn_s32(QuantizeHalfSingle(d[v].high, narrowDivisors[2 * v + 1], deviation)));
  }
  if (vmaxvq_f32(deviation) >= kUnsureDeviation) {
    for (int v = 0; v < 8; ++v) {
      rows[v] = vcombine_s16(vqmovn_s32(QuantizeHalfDouble(d[v].low, wideDivisors + 4 * v)),
                             vqmovn_s32(QuantizeHalfDouble(d[v].high, wideDivisors + 4 * v + 2)));
    }
  }
}

// Bit i set where coefficient i of the row is nonzero.
inline uint32_t NonzeroBits(int16x8_t row) {
  const uint16x8_t bits = {1, 2, 4, 8, 16, 32, 64, 128};
  return vaddvq_u16(vandq_u16(vtstq_s16(row, row), bits));
}

template <AanInput kRowInput>
void DctQuantizeBlocks(const uint8_t* samples, int32_t count, const float* divisors,
                       QuantizedBlock* blocks) {
  float64x2_t wideDivisors[32];
  float32x4_t narrowDivisors[16];
  for (int h = 0; h < 32; ++h) wideDivisors[h] = vcvt_f64_f32(vld1_f32(divisors + 2 * h));
  for (int h = 0; h < 16; ++h) narrowDivisors[h] = vld1q_f32(divisors + 4 * h);
  const uint32x4_t exactDc = {DcProductIsExact(divisors) ? ~0u : 0u, 0, 0, 0};
  for (int32_t b = 0; b < count; ++b) {
    Lanes8 d[8];
    LoadColumns<kRowInput>(samples + 64 * b, d);
    AanTransform8<NeonOps, kRowInput>(d);  // rows, one per lane
    Transpose8(d);
    AanTransform8<NeonOps, AanInput::kAny>(d);  // columns; d[v] now holds row v of the result

    int16x8_t rows[8];
    QuantizeRows(d, narrowDivisors, wideDivisors, exactDc, rows);
    QuantizedBlock& out = blocks[b];
    uint64_t zigzag = 0;
    for (int v = 0; v < 8; ++v) {
      vst1q_s16(out.natural + 8 * v, rows[v]);
      zigzag |= zigzagRowMasks.bits[v][NonzeroBits(rows[v])];
    }
    out.nonzeroZigzag = zigzag;
  }
}

}  // namespace

void DctQuantizeBlocksNeon(const uint8_t* samples, int32_t count, const float* divisors,
                           QuantizedBlock* blocks) {
  DctQuantizeBlocks<AanInput::kWhole>(samples, count, divisors, blocks);
}

void DctQuantizeWidenedBlocksNeon(const uint8_t* samples, int32_t count, const float* divisors,
                                  QuantizedBlock* blocks) {
  DctQuantizeBlocks<AanInput::kWholePairs>(samples, count, divisors, blocks);
}

}  // namespace jpegzoom

#endif
