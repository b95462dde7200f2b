// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <algorithm>

#include "jpegenc/forward_dct.h"

namespace jpegzoom {
namespace {

// Pins down the scale of the float forward DCT and the scaling, rounding and output order of the
// quantizer behind it. The transform works in place and is unnormalised: a flat block's first term
// is the sum of its 64 samples, so 37 gives 2368. The quantizer then reads that block in row order
// and writes integers in zigzag order.
TEST(ForwardDctFloat, UniformBlockHasOnlyADcTerm) {
  for (float v : {-128.0f, -1.0f, 0.0f, 37.0f, 127.0f}) {
    float block[64];
    std::fill(block, block + 64, v);
    ForwardDctFloat(block);
    EXPECT_EQ(block[0], 64 * v);
    for (int k = 1; k < 64; ++k) ASSERT_EQ(block[k], 0.0f) << v << " at " << k;
  }
}

TEST(QuantizeBlock, DarkestBlockGivesMinus512WithDivisorOfASixteenth) {
  float block[64];
  std::fill(block, block + 64, -128.0f);
  ForwardDctFloat(block);
  float divisors[64];
  // The divisors act as factors: 64 * -128 = -8192, and -8192 * 0.0625 = -512.
  std::fill(divisors, divisors + 64, 0.0625f);
  int16_t coefficients[64];
  QuantizeBlock(block, divisors, coefficients);
  EXPECT_EQ(coefficients[0], -512);
  for (int k = 1; k < 64; ++k) EXPECT_EQ(coefficients[k], 0);
}

TEST(QuantizeBlock, RoundsHalfUpAndFollowsZigzag) {
  // Ties go towards plus infinity, as in floor(x + 0.5): 2.5 gives 3, but -2.5 gives -2.
  const struct {
    float product;
    int16_t expected;
  } cases[] = {{0.5f, 1},   {-0.5f, 0},  {-0.7f, -1}, {-1.2f, -1},     {-1.5f, -1},
               {2.5f, 3},   {-2.5f, -2}, {-2.6f, -3}, {-3.7f, -4},     {-1024.0f, -1024},
               {0.0f, 0},   {1023.49f, 1023}};
  for (const auto& c : cases) {
    float block[64] = {};
    float divisors[64];
    std::fill(divisors, divisors + 64, 1.0f);
    block[8] = c.product;  // row 1, column 0: zigzag position 2
    int16_t coefficients[64];
    QuantizeBlock(block, divisors, coefficients);
    EXPECT_EQ(coefficients[2], c.expected) << c.product;
    EXPECT_EQ(coefficients[1], 0);
  }
  float block[64] = {};
  float divisors[64];
  std::fill(divisors, divisors + 64, 1.0f);
  // Indices 1 and 63 are the same in row order and in zigzag order.
  block[1] = 5.0f;
  block[63] = -6.0f;
  int16_t coefficients[64];
  QuantizeBlock(block, divisors, coefficients);
  EXPECT_EQ(coefficients[1], 5);
  EXPECT_EQ(coefficients[63], -6);
}

}  // namespace
}  // namespace jpegzoom
