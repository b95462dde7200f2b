// SPDX-License-Identifier: BSD-3-Clause
// DecodeJpegToYuy2Checked on its own: what reaches the frame's area, and what it
// leaves outside.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "decode/decode_jpeg_to_yuy2.h"
#include "jpeg_test_support.h"

namespace jpegzoom {
namespace {

using namespace jpegzoom::testing;

// Decodes sound and broken JPEGs into frames prefilled with a marker byte, then looks at the bytes
// to see what the decoder wrote. Both parameterised suites go through Decoded, which returns the
// whole frame, so a test can tell picture, black and untouched pixels apart. One suite feeds
// inputs that hold no picture and expects a black area; the other runs each sampling and colour
// layout through a colour check and a clipping check. Expected values come from the source picture
// or from a decode of the same JPEG at its full size.
constexpr uint8_t kUntouched = 0x5A;

// A frame of width x height whose top-left columns x rows area was decoded into.
struct AreaCase {
  int32_t width, height, columns, rows;
};

// The outcome is only checked against kNoMemory, because broken inputs come through here too and
// the tests judge them by the frame's bytes. The marker differs from both bytes of a black pixel,
// 0x00 and 0x80, so a blackened pixel cannot pass for an untouched one.
Bytes Decoded(const uint8_t* data, int32_t size, const AreaCase& a) {
  Bytes frame(2 * static_cast<size_t>(a.width) * a.height, kUntouched);
  Bytes inputCopy(DecodeInputBytes(size));
  EXPECT_NE(DecodeJpegToYuy2Checked(data, size, {frame.data(), a.width, a.columns, a.rows},
                                    DecodeLimits{}, inputCopy.data())
                .outcome,
            DecodeOutcome::kNoMemory);
  return frame;
}

Bytes Decoded(const Bytes& jpeg, const AreaCase& a) {
  const auto exact = ExactCopy(jpeg);
  return Decoded(exact.get(), static_cast<int32_t>(jpeg.size()), a);
}

bool InArea(const AreaCase& a, int32_t x, int32_t row) { return x < a.columns && row < a.rows; }

class UndecodableInputTest : public ::testing::TestWithParam<BadInput> {};

// The area is smaller than the frame both ways, so columns 40 to 63 and rows 30 to 47 must keep
// the marker. A null-data case still passes its own jpegSize, so the size alone does not tell the
// decoder that there is nothing to read.
TEST_P(UndecodableInputTest, BlackensTheAreaAndLeavesTheRest) {
  const BadInput& input = GetParam();
  const auto exact = ExactCopy(input.bytes);
  const AreaCase area{64, 48, 40, 30};
  const Bytes frame = Decoded(input.nullData ? nullptr : exact.get(), input.jpegSize, area);
  for (int32_t row = 0; row < area.height; ++row) {
    for (int32_t x = 0; x < area.width; ++x) {
      // Two bytes a pixel: x 2 in row 1 is at (64 + 2) * 2 = 132. The even byte is luma, the odd
      // one chroma.
      const size_t at = (static_cast<size_t>(row) * area.width + x) * 2;
      const bool inside = InArea(area, x, row);
      ASSERT_EQ(frame[at], inside ? 0x00 : kUntouched) << x << "," << row;
      ASSERT_EQ(frame[at + 1], inside ? 0x80 : kUntouched) << x << "," << row;
    }
  }
}

std::vector<BadInput> InputsWithoutPicture() {
  std::vector<BadInput> inputs;
  for (BadInput& input : BadInputs(EncodeJpeg(SmoothPicture(64, 48), JpegOptions{}))) {
    // Inputs that may still yield some picture are left out, since the test demands black over the
    // whole area.
    if (input.holdsNoPicture) inputs.push_back(std::move(input));
  }
  return inputs;
}

INSTANTIATE_TEST_SUITE_P(Inputs, UndecodableInputTest, ::testing::ValuesIn(InputsWithoutPicture()),
                         [](const auto& info) { return info.param.name; });

struct LayoutCase {
  std::string name;
  JpegColour colour;
  int lumaH, lumaV;
  int tolerance;  // colour conversion through RGB rounds twice
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

const LayoutCase kLayouts[] = {
    {"Yuv420", JpegColour::kYCbCr, 2, 2, 1}, {"Yuv422", JpegColour::kYCbCr, 2, 1, 1},
    {"Yuv444", JpegColour::kYCbCr, 1, 1, 1}, {"Yuv440", JpegColour::kYCbCr, 1, 2, 1},
    {"Yuv411", JpegColour::kYCbCr, 4, 1, 1}, {"Greyscale", JpegColour::kGrey, 1, 1, 0},
    {"Rgb", JpegColour::kRgb, 1, 1, 2},      {"Cmyk", JpegColour::kCmyk, 1, 1, 2},
};

JpegOptions OptionsOf(const LayoutCase& c, int quality) {
  JpegOptions options;
  options.colour = c.colour;
  options.lumaH = c.lumaH;
  options.lumaV = c.lumaV;
  options.quality = quality;
  return options;
}

class DecodeLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Flat tiles of the extreme colours: full range must survive every path,
// chroma included, and each pixel pair must carry its own tile's chroma.
TEST_P(DecodeLayoutTest, KeepsFullRangeColours) {
  const LayoutCase& c = GetParam();
  // Twelve RGB triples, one for each 16x16 tile of a 64x48 picture, four across and three down.
  const std::vector<uint8_t> colours = {0,   0,   0,   255, 255, 255, 255, 0,   0,   0,   255, 0,
                                        0,   0,   255, 255, 255, 0,   0,   255, 255, 255, 0,   255,
                                        128, 128, 128, 200, 30,  90,  20,  60,  220, 250, 180, 10};
  const TestPicture picture = TiledPicture(64, 48, colours);
  const Bytes frame = Decoded(EncodeJpeg(picture, OptionsOf(c, 100)), {64, 48, 64, 48});
  const bool grey = c.colour == JpegColour::kGrey;
  for (int32_t tileRow = 0; tileRow < 3; ++tileRow) {
    for (int32_t tileColumn = 0; tileColumn < 4; ++tileColumn) {
      // The middle of the tile, away from blending at its edges: tile row 1, column 2 gives 24 *
      // 64 + 40 = 1576. The column is always even, so a YUY2 group of Y, Cb, Y, Cr starts there,
      // at byte 3152.
      const size_t pixel = static_cast<size_t>(tileRow * 16 + 8) * 64 + tileColumn * 16 + 8;
      const int expected[4] = {picture.y[pixel], grey ? 0x80 : picture.cb[pixel],
                               picture.y[pixel + 1], grey ? 0x80 : picture.cr[pixel]};
      for (int b = 0; b < 4; ++b) {
        EXPECT_LE(std::abs(frame[2 * pixel + b] - expected[b]), c.tolerance)
            << "tile " << tileRow << "," << tileColumn << " byte " << b;
      }
    }
  }
}

// A picture that does not fit the area is the top-left of the whole one; a
// smaller one lands top-left with black around it; outside the area the
// frame is left alone.
TEST_P(DecodeLayoutTest, ClipsToTheAreaAndLandsTopLeft) {
  const Bytes jpeg = EncodeJpeg(SmoothPicture(80, 56), OptionsOf(GetParam(), 90));
  const Bytes whole = Decoded(jpeg, {80, 56, 80, 56});
  ASSERT_NE(whole, Decoded(nullptr, 0, {80, 56, 80, 56}));  // not just black
  // In turn: a frame smaller than the picture, a larger one filled entirely, one showing picture,
  // black border and untouched margin together, and an area that ends inside the picture at 34
  // columns and 9 rows.
  for (const AreaCase& a : {AreaCase{64, 48, 64, 48}, AreaCase{96, 64, 96, 64},
                            AreaCase{96, 64, 90, 60}, AreaCase{96, 64, 34, 9}}) {
    const Bytes frame = Decoded(jpeg, a);
    for (int32_t row = 0; row < a.height; ++row) {
      for (int32_t x = 0; x < a.width; ++x) {
        const size_t at = (static_cast<size_t>(row) * a.width + x) * 2;
        const bool picture = row < 56 && x < 80;
        const size_t from = (static_cast<size_t>(row) * 80 + x) * 2;
        const uint8_t black[2] = {0x00, 0x80};
        for (int b = 0; b < 2; ++b) {
          // The area test comes first: in the 34x9 case pixel 40,0 lies within the picture and
          // must still hold the marker. The index from is only meaningful inside the 80x56
          // picture, so whole is read only when picture is true.
          const uint8_t expected =
              !InArea(a, x, row) ? kUntouched : picture ? whole[from + b] : black[b];
          ASSERT_EQ(frame[at + b], expected)
              << a.width << "x" << a.height << " area " << a.columns << "x" << a.rows << " at "
              << x << "," << row;
        }
      }
    }
  }
}

// The name generator's results become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, DecodeLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace jpegzoom
