// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "reference/plane_preparation.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;

// Checks the chroma widening, block ordering and edge extension of planes against small hand-made
// inputs. The ordering runs in place, so each of its tests keeps an untouched copy, from which
// Block cuts the expected 8 x 8 square while Slice cuts the bytes actually stored. The counting
// fill wraps after 255, yet the blocks of every plane tested here start with different values, so
// swapped blocks show.
Bytes Counting(size_t n) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), 0);
  return b;
}

// The bytes of rows [r0, r0 + 8) and columns [c0, c0 + 8) of a row-order plane.
Bytes Block(const Bytes& plane, int32_t stride, int32_t r0, int32_t c0) {
  Bytes out;
  for (int32_t r = r0; r < r0 + 8; ++r) {
    for (int32_t c = c0; c < c0 + 8; ++c) out.push_back(plane[r * stride + c]);
  }
  return out;
}

Bytes Slice(const Bytes& b, size_t from, size_t count) {
  return Bytes(b.begin() + from, b.begin() + from + count);
}

TEST(WidenChromaPlane, RepeatsEachSampleForItsPair) {
  const Bytes half = {10, 20, 30, 40};
  Bytes wide(8);
  WidenChromaPlane(wide.data(), half.data(), 4, 2, 4);
  EXPECT_EQ(wide, (Bytes{10, 10, 20, 20, 30, 30, 40, 40}));
}

TEST(OrderPlaneInBlocks, PutsEachBlockInSixtyFourBytes) {
  const struct {
    int32_t width, height;
  } sizes[] = {{16, 8}, {8, 8}, {24, 16}, {40, 24}};
  for (const auto& s : sizes) {
    const Bytes original = Counting(s.width * s.height);
    Bytes plane = original;
    ASSERT_TRUE(OrderPlaneInBlocks(plane.data(), s.width, s.height, s.width));
    const int32_t perBand = s.width / 8;
    // Blocks go left to right, then band by band: at 40 x 24, perBand is 5, so block 7 starts at
    // row 8, column 16.
    for (int32_t b = 0; b < perBand * (s.height / 8); ++b) {
      EXPECT_EQ(Slice(plane, 64 * b, 64),
                Block(original, s.width, 8 * (b / perBand), 8 * (b % perBand)))
          << s.width << "x" << s.height << " block " << b;
    }
  }
}

TEST(OrderPlaneInBlocks, PartialBlocksAreNotCopied) {
  const Bytes tall = Counting(12 * 16);
  Bytes plane = tall;
  ASSERT_TRUE(OrderPlaneInBlocks(plane.data(), 12, 16, 12));
  EXPECT_EQ(Slice(plane, 0, 64), Block(tall, 12, 0, 0));
  EXPECT_EQ(Slice(plane, 64, 64), Block(tall, 12, 8, 0));
  // Two whole blocks fill bytes 0 to 127; the last 64 of the 192 must keep their old values, not
  // those of columns 8 to 11.
  EXPECT_EQ(Slice(plane, 128, 64), Slice(tall, 128, 64));

  const Bytes wide = Counting(20 * 8);
  plane = wide;
  ASSERT_TRUE(OrderPlaneInBlocks(plane.data(), 20, 8, 20));
  EXPECT_EQ(Slice(plane, 0, 64), Block(wide, 20, 0, 0));
  EXPECT_EQ(Slice(plane, 64, 64), Block(wide, 20, 0, 8));
  EXPECT_EQ(Slice(plane, 128, 32), Slice(wide, 128, 32));
}

TEST(OrderPlaneInBlocks, PlanesSmallerThanABlockStayAsTheyAre) {
  // With either side under 8 there is no whole block, which still counts as success.
  for (auto [w, h] : {std::pair{4, 16}, std::pair{16, 4}, std::pair{7, 7}}) {
    const Bytes original = Counting(w * h);
    Bytes plane = original;
    ASSERT_TRUE(OrderPlaneInBlocks(plane.data(), w, h, w));
    EXPECT_EQ(plane, original) << w << "x" << h;
  }
}

TEST(ExtendPlaneEdges, RepeatsTheLastColumnAndRow) {
  // A 3 x 2 picture in a plane whose rows are 8 apart, completed to 8 x 8.
  Bytes plane(64, 0xEE);
  const uint8_t picture[2][3] = {{1, 2, 3}, {4, 5, 6}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) plane[r * 8 + c] = picture[r][c];
  }
  // Any 0xEE left afterwards marks a byte the extension missed.
  ExtendPlaneEdges(plane.data(), 3, 2, 8, 8);
  const Bytes row0 = {1, 2, 3, 3, 3, 3, 3, 3};
  const Bytes row1 = {4, 5, 6, 6, 6, 6, 6, 6};
  EXPECT_EQ(Slice(plane, 0, 8), row0);
  // Rows 2 to 7 copy row 1 after its widening, so the corner holds 6.
  for (int r = 1; r < 8; ++r) EXPECT_EQ(Slice(plane, 8 * r, 8), row1) << r;
}

}  // namespace
}  // namespace jpegzoom
