// SPDX-License-Identifier: BSD-3-Clause
// The double-precision row kernel on AArch64: two doubles a register, the
// same operations in the same grouping as the scalar blends.
#include "zoom/general/zoom_row_kernels.h"

#include <type_traits>
#include <utility>

#if defined(JPEGZOOM_ARM64)
#include <arm_neon.h>

#include "zoom/zoom_pixel_pairs_neon.h"

namespace jpegzoom {
namespace {

#define JPEGZOOM_KERNEL_TARGET

// The samples four output pixels blend from one source row, one per lane.
struct RowSamples {
  int32x4_t lumaLeft;
  int32x4_t lumaRight;
  int32x4_t uLeft;
  int32x4_t uRight;
  int32x4_t vLeft;
  int32x4_t vRight;
};

int32x4_t Bytes0(uint8x16_t window, const uint8_t* shuffle) {
  // Table indices of 16 and above (the shuffles' 0x80) give 0, as pshufb's do.
  return vreinterpretq_s32_u8(vqtbl1q_u8(window, vld1q_u8(shuffle)));
}

int32x4_t SampleByte0(uint32x4_t words) {
  return vreinterpretq_s32_u32(vandq_u32(words, vdupq_n_u32(0xFF)));
}
int32x4_t SampleByte2(uint32x4_t words) {
  return vreinterpretq_s32_u32(vandq_u32(vshrq_n_u32(words, 16), vdupq_n_u32(0xFF)));
}

template <int kHalf>
float64x2_t HalfAsDoubles(int32x4_t lanes) {
  return vcvtq_f64_s64(kHalf == 0 ? vmovl_s32(vget_low_s32(lanes)) : vmovl_high_s32(lanes));
}

// Truncation toward zero of both halves, as four int32 lanes.
int32x4_t Truncate(float64x2_t low, float64x2_t high) {
  return vcombine_s32(vmovn_s64(vcvtq_s64_f64(low)), vmovn_s64(vcvtq_s64_f64(high)));
}

// Four output pixels (two pairs) from their truncated values: the low 8 bits
// of each, and per pair the two pixels' U and V summed and halved.
void StoreTwoPixelPairs(uint8_t* out, int32x4_t y, int32x4_t u, int32x4_t v) {
  const uint32x4_t low = vdupq_n_u32(0xFF);
  const uint32x4_t y8 = vandq_u32(vreinterpretq_u32_s32(y), low);
  const uint32x4_t u8 = vandq_u32(vreinterpretq_u32_s32(u), low);
  const uint32x4_t v8 = vandq_u32(vreinterpretq_u32_s32(v), low);
  // (u0 + u1, u2 + u3) and the same of v, halved, as U01 V01 U23 V23.
  const uint32x4_t chroma = vshrq_n_u32(vzip1q_u32(vpaddq_u32(u8, u8), vpaddq_u32(v8, v8)), 1);
  const uint32x4_t words = vorrq_u32(y8, vshlq_n_u32(chroma, 8));
  vst1_u8(out, vreinterpret_u8_u16(vmovn_u32(words)));
}

struct Lanes {
  using Ints = int32x4_t;
  struct Weights {
    float64x2_t fy;
    float64x2_t wy;
  };
  static Weights RowWeights(double fy, double wy) { return {vdupq_n_f64(fy), vdupq_n_f64(wy)}; }
  // A table look-up per sample where the group's samples fit the 16-byte
  // windows, 4-byte reads where they do not.
  static RowSamples LoadSamples(const uint8_t* row, const ZoomColumns& c, int32_t j,
                                int32_t group) {
    const int32_t lb = c.lumaWindow[group], cb = c.chromaWindow[group];
    if (lb < 0 || cb < 0) {
      const uint32x4_t luma = GatherWords4(row, c.lumaLeft + j);
      const uint32x4_t left = GatherWords4(row, c.chromaLeft + j);
      const uint32x4_t right = GatherWords4(row, c.chromaRight + j);
      return {SampleByte0(luma), SampleByte2(luma),  SampleByte0(left),
              SampleByte0(right), SampleByte2(left), SampleByte2(right)};
    }
    const uint8x16_t luma = vld1q_u8(row + lb);
    const uint8x16_t chroma = vld1q_u8(row + cb);
    const auto pick = [&](uint8x16_t window, int32_t kind) {
      return Bytes0(window, GroupShuffle(c, group, kind));
    };
    return {pick(luma, kLumaLeft), pick(luma, kLumaRight), pick(chroma, kULeft),
            pick(chroma, kURight), pick(chroma, kVLeft),   pick(chroma, kVRight)};
  }
  // p01 x wx of the four lanes, as two halves.
  struct Term {
    float64x2_t low;
    float64x2_t high;
  };
  static Term LowerTerm4(int32x4_t p01, const double* wx) {
    return {vmulq_f64(HalfAsDoubles<0>(p01), vld1q_f64(wx)),
            vmulq_f64(HalfAsDoubles<1>(p01), vld1q_f64(wx + 2))};
  }
  template <int kHalf>
  static float64x2_t BlendHalf(int32x4_t p00, int32x4_t p10, float64x2_t p01wx, int32x4_t p11,
                               const double* fx, const double* wx, const Weights& w) {
    const float64x2_t fxv = vld1q_f64(fx + 2 * kHalf);
    const float64x2_t wxv = vld1q_f64(wx + 2 * kHalf);
    float64x2_t t = vmulq_f64(vmulq_f64(HalfAsDoubles<kHalf>(p10), w.wy), fxv);
    t = vaddq_f64(t, vmulq_f64(vmulq_f64(HalfAsDoubles<kHalf>(p00), w.wy), wxv));
    t = vaddq_f64(t, vmulq_f64(p01wx, w.fy));
    return vaddq_f64(t, vmulq_f64(vmulq_f64(HalfAsDoubles<kHalf>(p11), w.fy), fxv));
  }
  static int32x4_t BlendWithLowerTerm4(int32x4_t p00, int32x4_t p10, const Term& p01wx,
                                       int32x4_t p11, const double* fx, const double* wx,
                                       const Weights& w) {
    return Truncate(BlendHalf<0>(p00, p10, p01wx.low, p11, fx, wx, w),
                    BlendHalf<1>(p00, p10, p01wx.high, p11, fx, wx, w));
  }
  static int32x4_t Blend4(int32x4_t p00, int32x4_t p10, int32x4_t p01, int32x4_t p11,
                          const double* fx, const double* wx, const Weights& w) {
    return BlendWithLowerTerm4(p00, p10, LowerTerm4(p01, wx), p11, fx, wx, w);
  }
  template <int kHalf>
  static float64x2_t BlendHorizontalHalf(int32x4_t p00, int32x4_t p10, const double* fx,
                                         const double* wx) {
    return vaddq_f64(vmulq_f64(HalfAsDoubles<kHalf>(p10), vld1q_f64(fx + 2 * kHalf)),
                     vmulq_f64(HalfAsDoubles<kHalf>(p00), vld1q_f64(wx + 2 * kHalf)));
  }
  static int32x4_t BlendHorizontal4(int32x4_t p00, int32x4_t p10, const double* fx,
                                    const double* wx) {
    return Truncate(BlendHorizontalHalf<0>(p00, p10, fx, wx),
                    BlendHorizontalHalf<1>(p00, p10, fx, wx));
  }
};

#include "zoom/general/zoom_row_run-inl.h"
#include "zoom/general/zoom_row_vector-inl.h"

#undef JPEGZOOM_KERNEL_TARGET

}  // namespace

void ZoomRowNeon(const ZoomColumns& columns, int32_t begin, int32_t end,
                 const ZoomRowSources& row, uint8_t* out) {
  ZoomRowVector(columns, begin, end, row, out);
}

void ZoomRowRunNeon(const ZoomColumns& columns, int32_t begin, int32_t end,
                  const ZoomRowSources* rows, int32_t count, uint32_t shared, uint8_t* const* outs) {
  ZoomRowRun<FourColumns>(columns, begin, end, rows, count, shared, outs);
}

}  // namespace jpegzoom

#endif
