// SPDX-License-Identifier: BSD-3-Clause
// Which streams get a shorter frame height, and which are left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "decode/limit_jpeg_rows.h"
#include "jpeg_test_support.h"

namespace jpegzoom {
namespace {

using namespace jpegzoom::testing;
using Bytes = std::vector<uint8_t>;

// The height field of the first frame header, read independently.
int32_t FrameHeight(const Bytes& jpeg) {
  for (size_t at = 2; at + 8 < jpeg.size();) {
    const uint8_t marker = jpeg[at + 1];
    if (marker >= 0xC0 && marker <= 0xC3) return (jpeg[at + 5] << 8) | jpeg[at + 6];
    at += 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
  }
  return -1;
}

JpegOptions Options(JpegColour colour, int lumaH, int lumaV) {
  JpegOptions options;
  options.colour = colour;
  options.lumaH = lumaH;
  options.lumaV = lumaV;
  return options;
}

struct LimitCase {
  std::string name;
  JpegOptions options;
  int32_t width;  // of the frame the caller decodes into; the picture is 64 x 48
  int32_t rows;
  int32_t expectedHeight;  // 48 when the stream must stay as it is
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class LimitJpegToRowsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitJpegToRowsTest, RewritesOnlyTheHeightOfStreamsItCanTrust) {
  const LimitCase& c = GetParam();
  const Bytes original = EncodeJpeg(SmoothPicture(64, 48), c.options);
  Bytes jpeg = original;
  const bool limited = LimitJpegToRows(jpeg.data(), static_cast<int32_t>(jpeg.size()), c.width,
                                       c.rows);
  EXPECT_EQ(limited, c.expectedHeight != 48);
  EXPECT_EQ(FrameHeight(jpeg), c.expectedHeight);
  // Nothing but the two height bytes may change.
  int32_t changed = 0;
  for (size_t i = 0; i < jpeg.size(); ++i) changed += jpeg[i] != original[i];
  EXPECT_LE(changed, limited ? 2 : 0);
}

JpegOptions WithRestarts(JpegOptions options) {
  options.restartInterval = 2;
  return options;
}

JpegOptions Progressive(JpegOptions options) {
  options.progressive = true;
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, LimitJpegToRowsTest,
    ::testing::Values(
        // Rounded up to whole MCU rows: 16 for 4:2:0, 8 for 4:2:2 and grey.
        LimitCase{"Yuv420", Options(JpegColour::kYCbCr, 2, 2), 64, 31, 32},
        LimitCase{"Yuv420OneRow", Options(JpegColour::kYCbCr, 2, 2), 64, 1, 16},
        LimitCase{"Yuv422", Options(JpegColour::kYCbCr, 2, 1), 64, 20, 24},
        LimitCase{"Grey", Options(JpegColour::kGrey, 1, 1), 64, 9, 16},
        LimitCase{"Yuv420WithRestarts", WithRestarts(Options(JpegColour::kYCbCr, 2, 2)), 64, 17,
                  32},
        // Every row is needed, or the rounding reaches the whole height.
        LimitCase{"AllRowsNeeded", Options(JpegColour::kYCbCr, 2, 2), 64, 48, 48},
        LimitCase{"LastMcuRowNeeded", Options(JpegColour::kYCbCr, 2, 2), 64, 33, 48},
        LimitCase{"NoRowsNeeded", Options(JpegColour::kYCbCr, 2, 2), 64, 0, 48},
        // Other frame widths, layouts that are converted, several scans.
        LimitCase{"OtherWidth", Options(JpegColour::kYCbCr, 2, 2), 80, 16, 48},
        LimitCase{"Yuv444", Options(JpegColour::kYCbCr, 1, 1), 64, 16, 48},
        LimitCase{"Yuv440", Options(JpegColour::kYCbCr, 1, 2), 64, 16, 48},
        LimitCase{"Rgb", Options(JpegColour::kRgb, 1, 1), 64, 16, 48},
        LimitCase{"Cmyk", Options(JpegColour::kCmyk, 1, 1), 64, 16, 48},
        LimitCase{"ProgressiveYuv420", Progressive(Options(JpegColour::kYCbCr, 2, 2)), 64, 16, 48}),
    [](const auto& info) { return info.param.name; });

TEST(LimitJpegToRows, LeavesStreamsItCannotReadAlone) {
  const Bytes jpeg = EncodeJpeg(SmoothPicture(64, 48), Options(JpegColour::kYCbCr, 2, 2));
  // Every prefix that stops before the scan begins, and a few broken ones.
  size_t scan = 0;
  for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
      scan = i;
      break;
    }
  }
  ASSERT_GT(scan, 0u);
  for (size_t size = 0; size < scan + 4; ++size) {
    Bytes prefix(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(LimitJpegToRows(prefix.data(), static_cast<int32_t>(size), 64, 16)) << size;
  }
  Bytes noStart = jpeg;
  noStart[1] = 0xD9;
  EXPECT_FALSE(LimitJpegToRows(noStart.data(), static_cast<int32_t>(noStart.size()), 64, 16));
  Bytes badLength = jpeg;
  badLength[4] = 0xFF;  // the first segment claims more bytes than there are
  EXPECT_FALSE(LimitJpegToRows(badLength.data(), static_cast<int32_t>(badLength.size()), 64, 16));
}

}  // namespace
}  // namespace jpegzoom

namespace jpegzoom {
namespace {

using namespace jpegzoom::testing;

size_t MarkerAt(const Bytes& jpeg, uint8_t code) {
  for (size_t at = 2; at + 4 <= jpeg.size();) {
    if (jpeg[at + 1] == code) return at;
    at += 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
  }
  return 0;
}

Bytes WithSegmentAfterStart(const Bytes& jpeg, const Bytes& segment) {
  Bytes out(jpeg);
  out.insert(out.begin() + 2, segment.begin(), segment.end());
  return out;
}

Bytes WrittenInTheScan(Bytes jpeg, uint8_t code) {
  const size_t at = jpeg.size() * 7 / 10;
  jpeg[at] = 0xFF;
  jpeg[at + 1] = code;
  return jpeg;
}

// Streams whose top rows a whole decode makes otherwise than a decode that
// stops early, or may: left alone. Restart and end-of-image markers, stuffed
// bytes and markers the decoder does not look for are harmless.
TEST(LimitJpegToRows, RewritesOnlyWhereTheWholeDecodeReadsTheSame) {
  constexpr int32_t kW = 640, kH = 480;  // at least 1200 bytes: two bits per block
  const Bytes jpeg = EncodeJpeg(SmoothPicture(kW, kH), JpegOptions{});
  Bytes raisedHeight = jpeg;  // 480 becomes 49632: too few bytes for it
  raisedHeight[MarkerAt(jpeg, 0xC0) + 5] |= 0xC0;
  const struct {
    std::string name;
    Bytes stream;
    bool limited;
  } cases[] = {
      {"intact", jpeg, true},
      {"restart marker in the scan", WrittenInTheScan(jpeg, 0xD3), true},
      {"end of image in the scan", WrittenInTheScan(jpeg, 0xD9), true},
      {"byte pair the decoder skips", WrittenInTheScan(jpeg, 0x12), true},
      {"frame header in the scan", WrittenInTheScan(jpeg, 0xC0), false},
      {"tables in the scan", WrittenInTheScan(jpeg, 0xC4), false},
      {"restart interval in the scan", WrittenInTheScan(jpeg, 0xDD), false},
      {"second image in the scan", WrittenInTheScan(jpeg, 0xD8), false},
      {"comment in the scan", WrittenInTheScan(jpeg, 0xFE), false},
      {"marker inside a comment", WithSegmentAfterStart(jpeg, {0xFF, 0xFE, 0, 6, 0xFF, 0xDB, 0, 4}),
       false},
      {"comment without a marker inside", WithSegmentAfterStart(jpeg, {0xFF, 0xFE, 0, 4, 0xFF, 0}),
       true},
      {"segment of a kind not expected", WithSegmentAfterStart(jpeg, {0xFF, 0xC8, 0, 4, 1, 2}),
       false},
      {"JPEG-LS segment", WithSegmentAfterStart(jpeg, {0xFF, 0xF8, 0, 4, 1, 2}), false},
      {"height beyond the packet's reach", raisedHeight, false},
      {"packet below two bits per block", Bytes(jpeg.begin(), jpeg.begin() + 1199), false},
      {"cut in the scan", Bytes(jpeg.begin(), jpeg.begin() + 2500), true},
  };
  for (const auto& c : cases) {
    Bytes copy = c.stream;
    EXPECT_EQ(LimitJpegToRows(copy.data(), static_cast<int32_t>(copy.size()), kW, 20), c.limited)
        << c.name;
  }
}

}  // namespace
}  // namespace jpegzoom
