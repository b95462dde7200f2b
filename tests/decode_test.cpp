// DecodeJpegToYuy2 on its own: what reaches the frame, and what it leaves.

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

constexpr uint8_t kUntouched = 0x5A;

Bytes Decoded(const Bytes& jpeg, int32_t width, int32_t height) {
  const auto exact = ExactCopy(jpeg);
  Bytes frame(2 * static_cast<size_t>(width) * height, kUntouched);
  DecodeJpegToYuy2(exact.get(), static_cast<int32_t>(jpeg.size()), width, height, frame.data());
  return frame;
}

class UndecodableInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(UndecodableInputTest, LeavesTheFrameAsItWas) {
  const BadInput& input = GetParam();
  const auto exact = ExactCopy(input.bytes);
  Bytes frame(2 * 64 * 48, kUntouched);
  DecodeJpegToYuy2(input.nullData ? nullptr : exact.get(), input.jpegSize, 64, 48, frame.data());
  EXPECT_EQ(frame, Bytes(frame.size(), kUntouched));
}

std::vector<BadInput> InputsWithoutPicture() {
  std::vector<BadInput> inputs;
  for (BadInput& input : BadInputs(EncodeJpeg(SmoothPicture(64, 48), JpegOptions{}))) {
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
  const std::vector<uint8_t> colours = {0,   0,   0,   255, 255, 255, 255, 0,   0,   0,   255, 0,
                                        0,   0,   255, 255, 255, 0,   0,   255, 255, 255, 0,   255,
                                        128, 128, 128, 200, 30,  90,  20,  60,  220, 250, 180, 10};
  const TestPicture picture = TiledPicture(64, 48, colours);
  const Bytes frame = Decoded(EncodeJpeg(picture, OptionsOf(c, 100)), 64, 48);
  const bool grey = c.colour == JpegColour::kGrey;
  for (int32_t tileRow = 0; tileRow < 3; ++tileRow) {
    for (int32_t tileColumn = 0; tileColumn < 4; ++tileColumn) {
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

// A picture that does not fit is the top-left of the whole one; a smaller one
// lands top-left and leaves the rest of the frame alone.
TEST_P(DecodeLayoutTest, ClipsToTheFrameAndLandsTopLeft) {
  const Bytes jpeg = EncodeJpeg(SmoothPicture(80, 56), OptionsOf(GetParam(), 90));
  const Bytes whole = Decoded(jpeg, 80, 56);
  ASSERT_LT(std::count(whole.begin(), whole.end(), kUntouched), 200);
  for (const auto& [width, height] : {std::pair{64, 48}, std::pair{96, 64}}) {
    const Bytes frame = Decoded(jpeg, width, height);
    for (int32_t row = 0; row < height; ++row) {
      for (int32_t x = 0; x < width; ++x) {
        const size_t at = (static_cast<size_t>(row) * width + x) * 2;
        const bool inside = row < 56 && x < 80;
        const size_t from = (static_cast<size_t>(row) * 80 + x) * 2;
        for (int b = 0; b < 2; ++b) {
          ASSERT_EQ(frame[at + b], inside ? whole[from + b] : kUntouched)
              << width << "x" << height << " at " << x << "," << row;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DecodeLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace jpegzoom
