// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_FAST_WHOLE_NUMBER_PRODUCTS_H
#define JPEGZOOM_JPEGENC_FAST_WHOLE_NUMBER_PRODUCTS_H

#include <cstdint>

namespace jpegzoom {

// A double constant c as high + low: high keeps the leading 14 bits of c, so
// that n * high is exact in single precision for every whole n below 2^10 in
// magnitude, and low is the rest, rounded to single.
struct SplitConstant {
  float high;
  float low;
};

constexpr SplitConstant SplitForWholeNumbers(double c) {
  double scale = 1.0;
  while (c * scale < 8192.0) scale *= 2.0;
  const float high = static_cast<float>(static_cast<double>(static_cast<int64_t>(c * scale)) / scale);
  return {high, static_cast<float>(c - static_cast<double>(high))};
}

// The row pass of the transform multiplies whole numbers only: t12 + t13 and
// w10 - w12 lie within +-1020 and w11 within +-510. For every whole n up to
// kLargestWholeOperand in magnitude, float(n * high + n * low), computed in
// single precision, equals float(double(n) * c) for the constants below; a
// test checks each such n.
inline constexpr SplitConstant kSplitCos4 = SplitForWholeNumbers(0.707106781);
inline constexpr SplitConstant kSplitCos6 = SplitForWholeNumbers(0.382683433);
inline constexpr int32_t kLargestWholeOperand = 1020;

inline float TimesSplitConstant(float n, SplitConstant c) { return n * c.high + n * c.low; }

}  // namespace jpegzoom

#endif
