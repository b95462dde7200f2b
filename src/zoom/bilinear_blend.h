// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_BILINEAR_BLEND_H
#define JPEGZOOM_ZOOM_BILINEAR_BLEND_H

#include <algorithm>
#include <cstdint>

namespace jpegzoom {

// Truncation then the low 8 bits; within the frame the value is in [0, 256).
inline uint8_t ToByte(double t) { return static_cast<uint8_t>(static_cast<int32_t>(t)); }

// The grouping of every product and sum is part of the output format: each
// product is (sample x first weight) x second weight, summed in this order.
inline uint8_t Blend(double p00, double p10, double p01, double p11, double fx, double fy,
                     double wx, double wy) {
  double t = (p10 * wy) * fx;
  t = t + ((p00 * wy) * wx);
  t = t + ((p01 * wx) * fy);
  t = t + ((p11 * fy) * fx);
  return ToByte(t);
}

// Blend with fy = 0 and wy = 1: the two lower terms are zeros and adding a zero
// changes no sum, and p x 1 is p, so only the upper two products remain.
inline uint8_t BlendHorizontal(double p00, double p10, double fx, double wx) {
  return ToByte((p10 * fx) + (p00 * wx));
}

// Neighbours beyond the frame only ever carry a weight of exactly 0 for
// windows inside the frame, so clamping them leaves the result unchanged.
inline int32_t Clamp(int32_t v, int32_t hi) { return std::min(std::max(v, 0), hi); }

}  // namespace jpegzoom

#endif
