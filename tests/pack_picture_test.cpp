// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "decode/pack_picture_to_yuy2.h"
#include "simd_levels.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;

// One plane of a test picture: its stored rows, `stride` bytes apart; a
// bottom-up plane holds the picture's rows last to first.
struct PlaneSpec {
  // Packed works out the row count from this size and the stride, so the padding after the last
  // row has to be listed too: 14 bytes at a stride of 7 make 2 rows, while 11 bytes would make
  // only 1.
  Bytes samples;
  // Given as a positive distance even for a bottom-up plane, since Packed applies the sign. A
  // listed plane must set it, because the row count is a division by it.
  int32_t stride = 0;
  bool bottomUp = false;
};

// The entries of kCases fill these members by position, so a new member belongs after the present
// ones and needs a default, or the existing entries shift.
struct PackCase {
  std::string name;
  PictureLayout layout;
  int32_t pictureWidth;
  int32_t pictureHeight;
  std::vector<PlaneSpec> planes;
  int32_t frameWidth;
  int32_t frameHeight;
  uint8_t frameFill;
  Bytes expected;
  // The area written; the whole frame unless given.
  int32_t areaColumns = -1;
  int32_t areaRows = -1;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name with a
// failing parameter instead of a dump of the object's bytes.
void PrintTo(const PackCase& c, std::ostream* out) { *out << c.name; }

// Builds the view from the case, packs it into a prefilled frame and returns the whole frame, so
// the caller can also compare the bytes the packing should leave alone.
Bytes Packed(const PackCase& c) {
  PictureView view;
  view.layout = c.layout;
  view.width = c.pictureWidth;
  view.height = c.pictureHeight;
  for (size_t p = 0; p < c.planes.size(); ++p) {
    const PlaneSpec& plane = c.planes[p];
    const int32_t rows = static_cast<int32_t>(plane.samples.size()) / plane.stride;
    // The view starts at the picture's top row, which a bottom-up plane stores last. For samples
    // {1, 2, 3, 4} at a stride of 2 there are 2 rows, so the pointer lands on the 3 and the stride
    // of -2 leads back to the 1.
    view.planes[p] =
        plane.bottomUp ? plane.samples.data() + (rows - 1) * plane.stride : plane.samples.data();
    view.strides[p] = plane.bottomUp ? -plane.stride : plane.stride;
  }
  // YUY2 takes 2 bytes a pixel. The expected frames use the fill value as a marker, so a byte left
  // unwritten stays recognisable.
  Bytes frame(2 * static_cast<size_t>(c.frameWidth) * c.frameHeight, c.frameFill);
  const int32_t columns = c.areaColumns < 0 ? c.frameWidth : c.areaColumns;
  const int32_t rows = c.areaRows < 0 ? c.frameHeight : c.areaRows;
  // The frame width is passed apart from the area's columns because it sets the distance between
  // rows: an area 4 columns wide in a 6 pixel frame still starts its second row 12 bytes in.
  PackPictureToYuy2(view, {frame.data(), c.frameWidth, columns, rows});
  return frame;
}

class PackPictureToYuy2Test : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackPictureToYuy2Test, WritesExpectedFrame) {
  EXPECT_EQ(Packed(GetParam()), GetParam().expected);
}

constexpr uint8_t kX = 0xEE;    // a frame byte outside the area, which the packing leaves alone
constexpr uint8_t kY = 0x00;    // black where the picture does not reach: luma,
constexpr uint8_t kC = 0x80;    // chroma
constexpr uint8_t kPad = 0x99;  // stride padding the packing must not read into the frame

// clang-format off
const PackCase kCases[] = {
    {"Yuv420WorkedExample", PictureLayout::kYuv420, 4, 2,
     {{{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}, 4}, {{0x20, 0x21}, 2}, {{0x30, 0x31}, 2}},
     4, 2, kX,
     {0x10, 0x20, 0x11, 0x30, 0x12, 0x21, 0x13, 0x31,  //
      0x14, 0x20, 0x15, 0x30, 0x16, 0x21, 0x17, 0x31}},
    {"LumaStrideWiderThanPicture", PictureLayout::kYuv420, 4, 2,
     {{{0x10, 0x11, 0x12, 0x13, kPad, kPad, kPad, 0x14, 0x15, 0x16, 0x17, kPad, kPad, kPad}, 7},
      {{0x20, 0x21, kPad}, 3},
      {{0x30, 0x31, kPad, kPad}, 4}},
     4, 2, kX,
     {0x10, 0x20, 0x11, 0x30, 0x12, 0x21, 0x13, 0x31,  //
      0x14, 0x20, 0x15, 0x30, 0x16, 0x21, 0x17, 0x31}},
    {"SmallerPictureLandsTopLeft", PictureLayout::kYuv420, 4, 2,
     {{{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}, 4}, {{0x20, 0x21}, 2}, {{0x30, 0x31}, 2}},
     8, 4, kX,
     {0x10, 0x20, 0x11, 0x30, 0x12, 0x21, 0x13, 0x31, kY, kC, kY, kC, kY, kC, kY, kC,  //
      0x14, 0x20, 0x15, 0x30, 0x16, 0x21, 0x17, 0x31, kY, kC, kY, kC, kY, kC, kY, kC,  //
      kY, kC, kY, kC, kY, kC, kY, kC, kY, kC, kY, kC, kY, kC, kY, kC,                  //
      kY, kC, kY, kC, kY, kC, kY, kC, kY, kC, kY, kC, kY, kC, kY, kC}},
    {"AreaClipsThePictureAndBlackensTheRest", PictureLayout::kYuv420, 4, 2,
     {{{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}, 4}, {{0x20, 0x21}, 2}, {{0x30, 0x31}, 2}},
     8, 4, kX,
     {0x10, 0x20, 0x11, 0x30, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX,  //
      kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX,          //
      kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX,          //
      kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX},
     2, 1},
    {"AreaBeyondThePictureIsBlack", PictureLayout::kYuv420, 2, 2,
     {{{1, 2, 3, 4}, 2}, {{0x20}, 1}, {{0x30}, 1}},
     6, 4, kX,
     {1, 0x20, 2, 0x30, kY, kC, kY, kC, kX, kX, kX, kX,  //
      3, 0x20, 4, 0x30, kY, kC, kY, kC, kX, kX, kX, kX,  //
      kY, kC, kY, kC, kY, kC, kY, kC, kX, kX, kX, kX,    //
      kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX, kX},
     4, 3},
    {"EmptyPictureBlackensTheArea", PictureLayout::kGrey, 0, 0, {},
     4, 2, kX,
     {kY, kC, kY, kC, kY, kC, kX, kX,  //
      kX, kX, kX, kX, kX, kX, kX, kX},
     3, 1},
    {"Yuv420OddHeightSharesLastChromaRow", PictureLayout::kYuv420, 2, 3,
     {{{1, 2, 3, 4, 5, 6}, 2}, {{0x20, 0x21}, 1}, {{0x30, 0x31}, 1}},
     2, 3, kX,
     {1, 0x20, 2, 0x30, 3, 0x20, 4, 0x30, 5, 0x21, 6, 0x31}},
    {"Yuv422TakesChromaRowOfItsOwnRow", PictureLayout::kYuv422, 4, 2,
     {{{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}, 4},
      {{0x20, 0x21, 0x22, 0x23}, 2},
      {{0x30, 0x31, 0x32, 0x33}, 2}},
     4, 2, kX,
     {0x10, 0x20, 0x11, 0x30, 0x12, 0x21, 0x13, 0x31,  //
      0x14, 0x22, 0x15, 0x32, 0x16, 0x23, 0x17, 0x33}},
    {"GreyGivesNeutralChroma", PictureLayout::kGrey, 4, 2,
     {{{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}, 4}},
     4, 2, kX,
     {0x10, 0x80, 0x11, 0x80, 0x12, 0x80, 0x13, 0x80,  //
      0x14, 0x80, 0x15, 0x80, 0x16, 0x80, 0x17, 0x80}},
    {"PackedYuyvIsCopiedRowByRow", PictureLayout::kPackedYuyv, 2, 2,
     {{{1, 2, 3, 4, kPad, kPad, 5, 6, 7, 8, kPad, kPad}, 6}},
     4, 2, kX,
     {1, 2, 3, 4, kY, kC, kY, kC, 5, 6, 7, 8, kY, kC, kY, kC}},
    {"LargerPictureIsClippedToTopLeft", PictureLayout::kYuv422, 6, 3,
     {{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, 6},
      {{0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28}, 3},
      {{0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38}, 3}},
     4, 2, kX,
     {1, 0x20, 2, 0x30, 3, 0x21, 4, 0x31,  //
      7, 0x23, 8, 0x33, 9, 0x24, 10, 0x34}},
    {"BottomUpRowsFollowNegativeStrides", PictureLayout::kYuv420, 2, 2,
     {{{1, 2, 3, 4}, 2, true}, {{0x20}, 1, true}, {{0x30}, 1, true}},
     2, 2, kX,
     {3, 0x20, 4, 0x30, 1, 0x20, 2, 0x30}},
    {"OddPictureWidthLeavesLastPairsVAlone", PictureLayout::kYuv420, 3, 2,
     {{{1, 2, 3, 4, 5, 6}, 3}, {{0x20, 0x21}, 2}, {{0x30, 0x31}, 2}},
     4, 2, kX,
     {1, 0x20, 2, 0x30, 3, 0x21, kY, kC, 4, 0x20, 5, 0x30, 6, 0x21, kY, kC}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Layouts, PackPictureToYuy2Test, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// Rows wide enough for the vector steps, at every width around them and odd
// ones, against the packing written out pixel by pixel, at every level.
TEST(PackPictureToYuy2, WideRowsMatchThePixelByPixelPacking) {
  // A fixed seed gives the same samples on each run, so a failure can be repeated. The generator
  // runs on across the loops, so two levels see different samples and each result is checked
  // against its own expected frame.
  std::mt19937 random(3);
  for (SimdLevel level : LevelsToTest()) {
    for (PictureLayout layout : {PictureLayout::kYuv420, PictureLayout::kYuv422, PictureLayout::kGrey}) {
      for (int32_t width = 1; width <= 70; ++width) {
        const int32_t height = 4;
        // Rounded up so that the last pixel of an odd row has a chroma sample: width 5 needs 3.
        const int32_t chromaWidth = (width + 1) / 2;
        const int32_t chromaHeight = layout == PictureLayout::kYuv420 ? height / 2 : height;
        Bytes planes[3] = {Bytes(static_cast<size_t>(width) * height),
                           Bytes(static_cast<size_t>(chromaWidth) * chromaHeight),
                           Bytes(static_cast<size_t>(chromaWidth) * chromaHeight)};
        for (Bytes& plane : planes) {
          for (uint8_t& sample : plane) sample = static_cast<uint8_t>(random());
        }
        PictureView view;
        view.layout = layout;
        view.width = width;
        view.height = height;
        const int32_t strides[3] = {width, chromaWidth, chromaWidth};
        // A grey view gets the two chroma planes as well, filled with random samples, so using
        // them in place of 0x80 would show.
        for (int p = 0; p < 3; ++p) {
          view.planes[p] = planes[p].data();
          view.strides[p] = strides[p];
        }
        // Wide black tails too, and a row below the picture left alone.
        const int32_t frameWidth = 2 * width + 2;
        Bytes frame(2 * static_cast<size_t>(frameWidth) * (height + 1), kX);
        PackPictureToYuy2AtLevel(view, {frame.data(), frameWidth, frameWidth, height}, level);

        Bytes expected(frame.size(), kX);
        // Black goes in first and the picture over it. With an odd width the loop below ends on a
        // U, so the V of that last pair keeps the 0x80 written here.
        for (size_t at = 0; at < 2 * static_cast<size_t>(frameWidth) * height; at += 2) {
          expected[at] = kY;
          expected[at + 1] = kC;
        }
        for (int32_t i = 0; i < height; ++i) {
          // In 4:2:0 two rows share a chroma row: rows 0 and 1 take row 0, rows 2 and 3 take row
          // 1.
          const int32_t chromaRow = layout == PictureLayout::kYuv420 ? i / 2 : i;
          for (int32_t j = 0; j < width; ++j) {
            uint8_t* out = &expected[2 * (static_cast<size_t>(i) * frameWidth + j)];
            out[0] = planes[0][static_cast<size_t>(i) * width + j];
            // Even pixels carry U and odd ones V, both from sample j / 2: pixels 4 and 5 take U
            // and V sample 2.
            const Bytes& chroma = planes[j % 2 == 0 ? 1 : 2];
            out[1] = layout == PictureLayout::kGrey
                         ? 0x80
                         : chroma[static_cast<size_t>(chromaRow) * chromaWidth + j / 2];
          }
        }
        // The assertion ends the test at the first mismatch, so one fault does not print a message
        // for each later width, layout and level.
        ASSERT_EQ(frame, expected) << "width " << width << ", layout " << static_cast<int>(layout)
                                   << ", level " << SimdLevelName(level);
      }
    }
  }
}

}  // namespace
}  // namespace jpegzoom
