// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ffmpeg_reference_decoder.h"
#include "jpeg_test_support.h"
#include "reference/zoom_yuy2_in_place.h"
#include "test_pictures.h"
#include "zoom_api.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Content;

// Fills the output buffer beforehand, so a changed byte behind the reported length reveals a stray
// write.
constexpr uint8_t kSentinel = 0xA5;

// Runs ZoomYUY2 on a copy of the frame into a sentinel-filled buffer of the
// library's bound; checks that nothing lands behind the reported length.
struct ZoomResult {
  Bytes frame;
  Bytes stream;
};
// Crops at the top left corner. ZoomYUY2 rewrites r.frame in place, so the result holds both the
// zoomed picture and the JPEG coded from it, while the caller's frame stays as it was.
ZoomResult RunZoomYuy2(const Bytes& frame, int32_t cropWidth, int32_t width, int32_t height,
                       int32_t cropHeight = 0) {
  ZoomResult r{frame, Bytes(GetMaxJPEGSize(width, height), kSentinel)};
  const int32_t length = ZoomYUY2(r.frame.data(), cropWidth, cropHeight, r.stream.data(), width,
                                  height);
  EXPECT_GT(length, 0);
  for (size_t i = static_cast<size_t>(length); i < r.stream.size(); ++i) {
    if (r.stream[i] != kSentinel) {
      ADD_FAILURE() << "byte " << i << " written behind the length " << length;
      // One failure is enough; without the break a long overrun would report every byte.
      break;
    }
  }
  // Drops the sentinel tail, so comparing two streams or looking at the last bytes concerns the
  // JPEG alone.
  r.stream.resize(length);
  return r;
}

// A crop width of 0 repeats one pixel, which leaves a uniform frame unchanged. The exact size and
// the last two bytes before the end marker FF D9 pin the coded output, so a change in headers,
// tables or bit padding shows up here.
TEST(ZoomYUY2, FlatGreyEightByEightIs627Bytes) {
  const Bytes frame(128, 0x80);
  const ZoomResult r = RunZoomYuy2(frame, 0, 8, 8);
  EXPECT_EQ(r.frame, frame);
  ASSERT_EQ(r.stream.size(), 627u);
  EXPECT_EQ(Bytes(r.stream.end() - 4, r.stream.end()), (Bytes{0x28, 0x03, 0xFF, 0xD9}));
}

TEST(ZoomYUY2, CropHeightHasNoEffect) {
  const Bytes frame = testing::MakeYuy2Frame(96, 40, Content::kNatural);
  const ZoomResult a = RunZoomYuy2(frame, 50, 96, 40, 0);
  // Negative, partial, full and far too large heights must all act like 0, in the stream as well
  // as in the frame.
  for (int32_t cropHeight : {-7, 13, 40, 99999}) {
    const ZoomResult b = RunZoomYuy2(frame, 50, 96, 40, cropHeight);
    EXPECT_EQ(a.stream, b.stream) << cropHeight;
    EXPECT_EQ(a.frame, b.frame) << cropHeight;
  }
}

TEST(ZoomYUY2, LeavesTheZoomedPictureInTheCallersFrame) {
  const Bytes frame = testing::MakeYuy2Frame(102, 34, Content::kTexture);
  // The crop width corresponds to the reference window's right edge, with left and top at 0. The
  // values run from a single repeated pixel to the full width.
  for (int32_t crop : {0, 1, 37, 51, 101, 102}) {
    Bytes expected = frame;
    ASSERT_EQ(ZoomYuy2InPlace(expected.data(), 102, 34, {0, 0, crop, 0}), Status::kOk);
    EXPECT_EQ(RunZoomYuy2(frame, crop, 102, 34).frame, expected) << crop;
  }
  // At full width the frame must equal the input itself, which holds independently of the
  // reference zoom.
  EXPECT_EQ(RunZoomYuy2(frame, 102, 102, 34).frame, frame);
}

struct DecodeCase {
  int32_t width, height;
  Content content;
  double minPsnr;  // 0: only validity is checked
};

// Printed by its fields: the default printer would dump the padding bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height << " content " << static_cast<int>(c.content);
}

class ZoomYUY2Decodes : public ::testing::TestWithParam<DecodeCase> {};

// Compares the decoded planes with the frame after the zoom, not with the input, so the PSNR
// measures only the loss from JPEG coding.
TEST_P(ZoomYUY2Decodes, RealDecodersAgreeWithTheZoomedFrame) {
  const DecodeCase c = GetParam();
  // The last argument varies with the size, for example 8 * 31 + 8 = 256 for 8x8.
  const Bytes frame = testing::MakeYuy2Frame(c.width, c.height, c.content, c.width * 31 + c.height);
  for (int32_t crop : {0, c.width / 3, c.width / 2, c.width - 1, c.width}) {
    const ZoomResult r = RunZoomYuy2(frame, crop, c.width, c.height);
    // Must stop the test here, because the marker checks below index the first two and last two
    // bytes: FF D8 opens a JPEG and FF D9 closes it.
    ASSERT_GE(r.stream.size(), 4u);
    EXPECT_EQ(r.stream[0], 0xFF);
    EXPECT_EQ(r.stream[1], 0xD8);
    EXPECT_EQ(r.stream[r.stream.size() - 2], 0xFF);
    EXPECT_EQ(r.stream[r.stream.size() - 1], 0xD9);

    Bytes y, cb, cr;
    testing::WidenYuy2To444(r.frame, c.width, c.height, y, cb, cr);
    // Two independent decoders must both accept the stream without warnings, so that one decoder's
    // leniency cannot hide a malformed stream.
    for (const testing::DecodedJpeg& d :
         {testing::DecodeJpeg(r.stream), testing::DecodeWithFfmpeg(r.stream)}) {
      ASSERT_TRUE(d.ok) << "crop " << crop;
      EXPECT_EQ(d.warnings, 0) << "crop " << crop;
      ASSERT_TRUE(d.fullResolutionChroma);
      ASSERT_EQ(d.width, c.width);
      ASSERT_EQ(d.height, c.height);
      // Skips only the quality check; validity, chroma resolution and dimensions have been checked
      // by now.
      if (c.minPsnr == 0) continue;
      // Pairs of pointers, so the planes are not copied into the list.
      for (auto [decoded, expected] : {std::pair{&d.y, &y}, {&d.cb, &cb}, {&d.cr, &cr}}) {
        EXPECT_GT(testing::Psnr(*expected, c.width, c.height, *decoded, c.width), c.minPsnr)
            << "crop " << crop;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ZoomYUY2Decodes,
    ::testing::Values(DecodeCase{8, 8, Content::kGradient, 40},
                      DecodeCase{16, 8, Content::kEdges, 0},
                      DecodeCase{64, 48, Content::kNatural, 40},
                      DecodeCase{136, 72, Content::kTexture, 40},
                      DecodeCase{320, 240, Content::kNoise, 0},
                      DecodeCase{640, 480, Content::kNatural, 40},
                      DecodeCase{1280, 720, Content::kGradient, 40},
                      DecodeCase{1920, 1080, Content::kNatural, 40},
                      // Sizes that are not multiples of 8 code padded edge blocks.
                      DecodeCase{2, 1, Content::kGradient, 40},
                      DecodeCase{30, 17, Content::kNatural, 40},
                      DecodeCase{102, 61, Content::kEdges, 0}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) {
      // Test names may hold only letters, digits and underscores and must be unique, so the
      // content appears as its number after the size.
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
             std::to_string(static_cast<int>(info.param.content));
    });

}  // namespace
}  // namespace jpegzoom
