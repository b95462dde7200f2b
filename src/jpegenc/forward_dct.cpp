// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/forward_dct.h"

#include "jpegenc/jpeg_tables.h"

namespace jpegzoom {
namespace {

// Transforms a block of samples to frequency coefficients and rounds them to quantised integers.
// ForwardDctFloat runs the same eight-point pass over rows and then columns, in place, and leaves
// its results scaled. QuantizeBlock expects divisors that remove this scaling together with the
// quantiser step, so the two must be changed as a pair.
constexpr double kCos4 = 0.707106781;       // cos(pi/4)
constexpr double kCos6 = 0.382683433;       // cos(3pi/8)
constexpr double kCos2MinusCos6 = 0.541196100;
constexpr double kCos2PlusCos6 = 1.306562965;

// One eight-point pass over d[0], d[step], ..., d[7 * step]. Every named value
// is rounded to float as it is formed; the products are evaluated in double
// and rounded once, which is what the stream's coefficients are defined by.
void Transform8(float* d, int step) {
  // All eight inputs are read here before the first output overwrites d. Eight equal inputs of 10
  // give t0 to t3 = 20, then d[0] = 80 and zeros elsewhere.
  const float t0 = d[0 * step] + d[7 * step];
  const float t7 = d[0 * step] - d[7 * step];
  const float t1 = d[1 * step] + d[6 * step];
  const float t6 = d[1 * step] - d[6 * step];
  const float t2 = d[2 * step] + d[5 * step];
  const float t5 = d[2 * step] - d[5 * step];
  const float t3 = d[3 * step] + d[4 * step];
  const float t4 = d[3 * step] - d[4 * step];

  const float t10 = t0 + t3;
  const float t13 = t0 - t3;
  const float t11 = t1 + t2;
  const float t12 = t1 - t2;
  d[0 * step] = t10 + t11;
  d[4 * step] = t10 - t11;
  const float z1 = static_cast<float>((static_cast<double>(t12) + static_cast<double>(t13)) * kCos4);
  d[2 * step] = t13 + z1;
  d[6 * step] = t13 - z1;

  const float w10 = t4 + t5;
  const float w11 = t5 + t6;
  const float w12 = t6 + t7;
  // z5 is shared by z2 and z4, so this rotation takes three multiplications instead of four.
  const float z5 =
      static_cast<float>((static_cast<double>(w10) - static_cast<double>(w12)) * kCos6);
  const float z2 = static_cast<float>(kCos2MinusCos6 * static_cast<double>(w10) + static_cast<double>(z5));
  const float z4 = static_cast<float>(kCos2PlusCos6 * static_cast<double>(w12) + static_cast<double>(z5));
  const float z3 = static_cast<float>(static_cast<double>(w11) * kCos4);
  const float z11 = t7 + z3;
  const float z13 = t7 - z3;
  d[5 * step] = z13 + z2;
  d[3 * step] = z13 - z2;
  d[1 * step] = z11 + z4;
  d[7 * step] = z11 - z4;
}

}  // namespace

void ForwardDctFloat(SampleBlock block) {
  for (int r = 0; r < 8; ++r) Transform8(block + 8 * r, 1);
  for (int c = 0; c < 8; ++c) Transform8(block + c, 8);
}

void QuantizeBlock(const SampleBlock block, const float* divisors, CoefficientBlock coefficients) {
  for (int k = 0; k < 64; ++k) {
    const double p = static_cast<double>(block[k]) * static_cast<double>(divisors[k]);
    // The offset keeps the sum positive for p above -16384.5, so the truncating cast acts as a
    // floor: 2.5 becomes 16387 and gives 3, -2.5 becomes 16382 and gives -2.
    const double s = p + 16384.5;
    const int32_t n = static_cast<int32_t>(s);
    coefficients[zigzagPosition[k]] = static_cast<int16_t>(n - 16384);
  }
}

}  // namespace jpegzoom
