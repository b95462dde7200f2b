// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_FAST_EXACT_DC_PRODUCT_H
#define JPEGZOOM_JPEGENC_FAST_EXACT_DC_PRODUCT_H

#include <cstdint>
#include <cstring>

namespace jpegzoom {

// Whether single precision quantises the DC coefficient exactly, ties
// included. The DC coefficient is the sum of the 64 integer samples (below
// 2^13), exact at every step; with a divisor 2^-k, k from 0 to 10, its
// product and the + 0.5 are exact too, so a tie there is a real tie, which
// rounding halves up settles as the double path does.
inline bool DcProductIsExact(const float* divisors) {
  uint32_t bits;
  std::memcpy(&bits, divisors, sizeof(bits));
  const uint32_t exponent = (bits >> 23) & 0xFF;
  return (bits & 0x7FFFFF) == 0 && exponent >= 127 - 10 && exponent <= 127;
}

}  // namespace jpegzoom

#endif
