// SPDX-License-Identifier: BSD-3-Clause
// When the vector kernels may quantise in single precision and still get
// QuantizeBlock's integers, which round the exact double product p = x *
// divisor as trunc(p + 16384.5) - 16384 with the sum rounded to double.
//
// Every product stays below 1100 in magnitude (it is F / Q plus the
// transform's rounding, and the forward DCT F of samples from -128 to 127 is
// at most 1024 in magnitude), so the sum lies in [2^13, 2^15), where doubles
// are at most 2^-38 apart: the result is floor(p + 0.5), except that a p less
// than 2^-39 below a half-integer gives the integer above. The kernels take
// q = float(p). Half-integers of that range are floats and rounding is
// monotonic, so q is on p's side of every half-integer or on it; a p within
// 2^-39 of a half-integer h gives q = h, since floats near h are at least
// 2^-25 apart. So unless q is itself a half-integer, the integer nearest to q
// is QuantizeBlock's. The kernels keep |q - nearest| and send a block to the
// double path when it reaches kUnsureDeviation.
#ifndef JPEGZOOM_JPEGENC_FAST_SINGLE_PRECISION_QUANTIZATION_H
#define JPEGZOOM_JPEGENC_FAST_SINGLE_PRECISION_QUANTIZATION_H

#include <cstdint>
#include <cstring>

namespace jpegzoom {

inline constexpr float kUnsureDeviation = 0.5f;

// Whether single precision quantises a whole-number coefficient exactly, ties
// included, with this divisor. The coefficients at (0, 0), (0, 4), (4, 0) and
// (4, 4) are formed by sums and differences of the integer samples alone, so
// they are whole numbers of magnitude at most 2^13, exact at every step; with
// a divisor 2^-k, k from 0 to 10, the product and the + 0.5 are exact too, so
// a tie there is a real tie, which rounding halves up settles as the double
// path does.
inline bool WholeProductIsExact(float divisor) {
  uint32_t bits;
  std::memcpy(&bits, &divisor, sizeof(bits));
  const uint32_t exponent = (bits >> 23) & 0xFF;
  return (bits & 0x7FFFFF) == 0 && exponent >= 127 - 10 && exponent <= 127;
}

// The same for whole-number coefficient i of a natural-order divisor table,
// in the order (0, 0), (0, 4), (4, 0), (4, 4).
inline bool ExactWholeLane(const float* divisors, int i) {
  return WholeProductIsExact(divisors[32 * (i / 2) + 4 * (i % 2)]);
}

}  // namespace jpegzoom

#endif
