// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <vector>

#include "reference/split_yuy2_to_planar422.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;

// Splits packed frames, stored as Y, U, Y, V for two pixels, and compares the three planes first
// with literal bytes, then with index arithmetic over several rows.
TEST(SplitYuy2ToPlanar422, SeparatesLumaAndThePairsChroma) {
  const Bytes frame = {0x10, 0x20, 0x11, 0x30, 0x12, 0x21, 0x13, 0x31,
                       0x14, 0x22, 0x15, 0x32, 0x16, 0x23, 0x17, 0x33};
  Bytes y(8), u(4), v(4);
  SplitYuy2ToPlanar422(frame.data(), 4, 2, y.data(), u.data(), v.data());
  EXPECT_EQ(y, (Bytes{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}));
  EXPECT_EQ(u, (Bytes{0x20, 0x21, 0x22, 0x23}));
  EXPECT_EQ(v, (Bytes{0x30, 0x31, 0x32, 0x33}));
}

TEST(SplitYuy2ToPlanar422, RowsOfPlanesFollowTheFrameRows) {
  const int32_t width = 6, height = 3;
  Bytes frame(2 * width * height);
  // The 36 bytes all differ, so a sample taken from any wrong position fails.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i);
  Bytes y(width * height), u(width * height / 2), v(width * height / 2);
  SplitYuy2ToPlanar422(frame.data(), width, height, y.data(), u.data(), v.data());
  for (int32_t r = 0; r < height; ++r) {
    for (int32_t x = 0; x < width; ++x) {
      EXPECT_EQ(y[r * width + x], frame[r * 2 * width + 2 * x]);
    }
    for (int32_t k = 0; k < width / 2; ++k) {
      // Chroma rows are width / 2 long: for r = 1, k = 2, u[5] comes from frame[21] and v[5] from
      // frame[23].
      EXPECT_EQ(u[r * width / 2 + k], frame[r * 2 * width + 4 * k + 1]);
      EXPECT_EQ(v[r * width / 2 + k], frame[r * 2 * width + 4 * k + 3]);
    }
  }
}

}  // namespace
}  // namespace jpegzoom
