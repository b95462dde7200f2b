// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_FORWARD_DCT_H
#define JPEGZOOM_JPEGENC_FORWARD_DCT_H

#include <cstdint>

namespace jpegzoom {

// 64 level-shifted samples of one block, natural order (8 * row + column).
using SampleBlock = float[64];
// 64 quantised coefficients in zigzag order, DC first.
using CoefficientBlock = int16_t[64];

// Scaled AAN forward DCT in place, rows then columns, in single precision with
// the multiplications carried out in double.
void ForwardDctFloat(SampleBlock block);

// Multiplies each coefficient by its reciprocal divisor, rounds half up and
// stores the result at its zigzag position.
void QuantizeBlock(const SampleBlock block, const float* divisors, CoefficientBlock coefficients);

}  // namespace jpegzoom

#endif
