// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "reference/zoom_yuy2_in_place.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;

// Takes the frame by value, so a caller's input survives for several windows. The status check is
// EXPECT, since ASSERT cannot be used in a function that returns a value.
Bytes Zoomed(Bytes frame, int32_t width, int32_t height, ZoomWindow window) {
  EXPECT_EQ(ZoomYuy2InPlace(frame.data(), width, height, window), Status::kOk);
  return frame;
}

// Step 2/4 = 0.5 both ways, and fractions are cut off: the second luma is (11 + 20) / 2 = 15.5,
// stored as 15. Below it, (11 + 20 + 50 + 60) / 4 = 35.25 gives 35, which needs row 0 as it was
// before the rewrite.
TEST(ZoomYuy2InPlace, WorkedExampleHalfWindow) {
  const Bytes input = {11, 100, 20, 200, 30, 110, 41, 210,  //
                       50, 120, 60, 220, 70, 131, 80, 230};
  const Bytes expected = {11, 100, 15, 200, 20, 102, 25, 202,  //
                          30, 110, 35, 210, 40, 112, 45, 212};
  EXPECT_EQ(Zoomed(input, 4, 2, {0, 0, 2, 0}), expected);
}

TEST(ZoomYuy2InPlace, UniformFrameTruncatesBelowItsValue) {
  const Bytes input(6 * 3 * 2, 100);
  Bytes expected(6 * 3 * 2, 100);
  const Bytes row2 = {100, 100, 99, 100, 100, 100, 100, 100, 99, 99, 100, 99};
  // Byte 24 starts row 2 (2 rows of 6 pixels, 2 bytes each). With step 1/3, some blends there sum
  // to just under 100 and truncate to 99.
  std::copy(row2.begin(), row2.end(), expected.begin() + 24);
  EXPECT_EQ(Zoomed(input, 6, 3, {0, 0, 2, 0}), expected);
}

Bytes PatternFrame(int32_t width, int32_t height, uint32_t seed) {
  Bytes frame(2 * static_cast<size_t>(width) * height);
  for (auto& b : frame) {
    // A linear congruential generator modulo 2^32; the top byte is used because the low bits
    // repeat with short periods.
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return frame;
}

TEST(ZoomYuy2InPlace, FullWidthWindowIsIdentity) {
  for (int32_t width : {2, 6, 30, 100}) {
    const Bytes frame = PatternFrame(width, 7, 5);
    EXPECT_EQ(Zoomed(frame, width, 7, {0, 0, width, 0}), frame) << width;
  }
}

TEST(ZoomYuy2InPlace, BottomHasNoEffect) {
  const Bytes frame = PatternFrame(30, 11, 9);
  const Bytes reference = Zoomed(frame, 30, 11, {0, 0, 17, 0});
  for (int32_t bottom : {-5, 3, 11, 1000}) {
    EXPECT_EQ(Zoomed(frame, 30, 11, {0, 0, 17, bottom}), reference) << bottom;
  }
}

TEST(ZoomYuy2InPlace, ZeroWidthWindowRepeatsTopLeftPixel) {
  const Bytes frame = PatternFrame(10, 4, 3);
  // With step 0 every position is the window's corner, so both lumas of each pair come from
  // frame[0], and frame[2] never shows.
  const Bytes out = Zoomed(frame, 10, 4, {0, 0, 0, 0});
  for (size_t p = 0; p < out.size(); p += 4) {
    EXPECT_EQ(out[p], frame[0]);
    EXPECT_EQ(out[p + 1], frame[1]);
    EXPECT_EQ(out[p + 2], frame[0]);
    EXPECT_EQ(out[p + 3], frame[3]);
  }
}

TEST(ZoomYuy2InPlace, LeftEdgeIsRoundedDownToAPair) {
  const Bytes frame = PatternFrame(8, 6, 11);
  // The width is taken before rounding: 7 - 3 = 4, so the window acts as 2 to 6, not 2 to 7.
  const Bytes a = Zoomed(frame, 8, 6, {3, 0, 7, 0});
  EXPECT_EQ(a, Zoomed(frame, 8, 6, {2, 0, 6, 0}));
  EXPECT_NE(a, Zoomed(frame, 8, 6, {2, 0, 7, 0}));
}

TEST(ZoomYuy2InPlace, EmptyFrameIsLeftAlone) {
  Bytes frame = {1, 2, 3, 4};
  EXPECT_EQ(ZoomYuy2InPlace(frame.data(), 0, 1, {0, 0, 0, 0}), Status::kOk);
  EXPECT_EQ(ZoomYuy2InPlace(frame.data(), 2, 0, {0, 0, 0, 0}), Status::kOk);
  EXPECT_EQ(frame, (Bytes{1, 2, 3, 4}));
}

}  // namespace
}  // namespace jpegzoom
