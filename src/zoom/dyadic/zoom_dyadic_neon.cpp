// SPDX-License-Identifier: BSD-3-Clause
// The integer zoom's kernels on AArch64.
#include "zoom/dyadic/zoom_dyadic_rows.h"

#if defined(JPEGZOOM_ARM64)
#include <arm_neon.h>

#include "zoom/zoom_pixel_pairs_neon.h"

namespace jpegzoom {
namespace {

#define JPEGZOOM_KERNEL_TARGET

// Eight pixels a register of 16-bit lanes.
struct Words {
  using Vector = uint16x8_t;
  static constexpr int32_t kLanes = 8;
  static Vector Load(const uint16_t* p) { return vld1q_u16(p); }
  static Vector Splat(uint16_t v) { return vdupq_n_u16(v); }
  static Vector Add(Vector a, Vector b) { return vaddq_u16(a, b); }
  static Vector MulLow(Vector a, Vector b) { return vmulq_u16(a, b); }
  static int16x8_t ShiftCount(int32_t n) { return vdupq_n_s16(static_cast<int16_t>(-n)); }
  static Vector ShiftRight(Vector v, int16x8_t count) { return vshlq_u16(v, count); }
  // Each pair's U and V sums halved, interleaved with the luma as Y U Y V.
  static void StorePixels(uint8_t* out, Vector y, Vector u, Vector v) {
    const uint16x8_t chroma = vshrq_n_u16(vzip1q_u16(vpaddq_u16(u, u), vpaddq_u16(v, v)), 1);
    uint8x8x2_t pixels;
    pixels.val[0] = vmovn_u16(y);
    pixels.val[1] = vmovn_u16(chroma);
    vst2_u8(out, pixels);
  }
};

#include "zoom/dyadic/zoom_dyadic_vertical-inl.h"

#undef JPEGZOOM_KERNEL_TARGET

// (left, right) samples side by side as 16-bit halves of each 32-bit lane.
int32x4_t HorizontalBlends(uint32x4_t pairs, const int16_t* weights) {
  const int16x8_t samples = vreinterpretq_s16_u32(pairs);
  const int16x8_t w = vld1q_s16(weights);
  const int32x4_t low = vmull_s16(vget_low_s16(samples), vget_low_s16(w));
  const int32x4_t high = vmull_high_s16(samples, w);
  return vpaddq_s32(low, high);
}

// Four 32-bit sums as 16-bit blends; every sum is below 2^15.
void StoreFourBlends(uint16_t* p, int32x4_t sums) {
  vst1_u16(p, vmovn_u32(vreinterpretq_u32_s32(sums)));
}

}  // namespace

// Four columns a step: 4-byte reads put each column's left and right samples
// side by side in 16-bit halves, and a multiply and pairwise add blends them.
void BlendRowHorizontallyNeon(const DyadicRows& rows, const uint8_t* row, uint16_t* blend) {
  const ZoomColumns& c = *rows.columns;
  const int32_t n = c.width;
  const uint32x4_t lowBytes = vdupq_n_u32(0x00FF00FF);
  const uint32x4_t lowHalves = vdupq_n_u32(0x0000FFFF);
  BlendColumnsHorizontally(rows, row, 0, c.vectorBegin, blend);
  for (int32_t j = c.vectorBegin; j < c.vectorEnd; j += 4) {
    const uint32x4_t luma = vandq_u32(GatherWords4(row, c.lumaLeft + j), lowBytes);
    // U in the low and V in the high half, of the left and of the right pair.
    const uint32x4_t left = vandq_u32(GatherWords4(row, c.chromaLeft + j), lowBytes);
    const uint32x4_t right = vandq_u32(GatherWords4(row, c.chromaRight + j), lowBytes);
    const uint32x4_t u = vorrq_u32(vandq_u32(left, lowHalves), vshlq_n_u32(right, 16));
    const uint32x4_t v = vorrq_u32(vshrq_n_u32(left, 16), vbicq_u32(right, lowHalves));
    const int16_t* chromaWeights = rows.chromaWeights + 2 * j;
    StoreFourBlends(blend + j, HorizontalBlends(luma, rows.lumaWeights + 2 * j));
    StoreFourBlends(blend + n + j, HorizontalBlends(u, chromaWeights));
    StoreFourBlends(blend + 2 * n + j, HorizontalBlends(v, chromaWeights));
  }
  BlendColumnsHorizontally(rows, row, c.vectorEnd, n, blend);
}

void BlendRowsVerticallyNeon(const DyadicRows& rows, const uint16_t* upper,
                             const uint16_t* lower, DyadicVerticalWeights w, uint8_t* out) {
  BlendRowsVerticallyVector(rows, upper, lower, w, out);
}

}  // namespace jpegzoom

#endif
