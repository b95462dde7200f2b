// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "api/argument_contract.h"
#include "test_pictures.h"
#include "zoom_api.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;
// Fills frame and output buffers before calls that must be refused, so that a stray write shows up
// as a changed byte. The tests below pin down the argument rules of the zoom exports: which sizes
// are served, how a crop width is clamped, and what a refused call may touch. The size and crop
// helpers are checked directly first. The exports are then called with one bad argument at a time,
// with too little room, and with crop widths outside the frame, and their results are compared
// byte for byte.
constexpr uint8_t kSentinel = 0x5A;

// Width must be even while height may be odd, hence 2 x 65535 passes and 3 x 8 does not. INT32_MIN
// and INT32_MAX - 1 are both even, so those rows are refused for their range and not for being
// odd.
TEST(IsServableSize, AcceptsExactlyTheSizesWhosePaddedPlanesFit) {
  struct Case {
    int32_t width, height;
    bool servable;
  };
  // 3 x 65536 x 10920 < 2^31 <= 3 x 65536 x 10928: the largest height at the
  // widest width is 10920.
  const Case cases[] = {
      {2, 1, true},          {8, 8, true},           {65534, 1, true},
      {2, 65535, true},      {65534, 10920, true},   {65534, 10921, false},
      {10920, 65534, true},  {10921 + 1, 65535, false}, {0, 8, false},
      {8, 0, false},         {-2, 8, false},         {8, -8, false},
      {3, 8, false},         {65535, 8, false},      {65536, 8, false},
      {8, 65536, false},     {INT32_MIN, 8, false},  {INT32_MAX - 1, 8, false},
      {65534, 65535, false}, {46342, 46342, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsServableSize(c.width, c.height), c.servable) << c.width << " x " << c.height;
  }
}

// The limits 0 and the frame width are themselves allowed, and values between them pass unchanged:
// 37 stays 37 and is not rounded to an even number.
TEST(ClampCropWidth, KeepsTheWindowInsideTheFrame) {
  EXPECT_EQ(ClampCropWidth(INT32_MIN, 64), 0);
  EXPECT_EQ(ClampCropWidth(-1, 64), 0);
  EXPECT_EQ(ClampCropWidth(0, 64), 0);
  EXPECT_EQ(ClampCropWidth(37, 64), 37);
  EXPECT_EQ(ClampCropWidth(64, 64), 64);
  EXPECT_EQ(ClampCropWidth(65, 64), 64);
  EXPECT_EQ(ClampCropWidth(INT32_MAX, 64), 64);
}

// One call of an export with everything it could touch in exactly sized,
// sentinel-filled buffers.
struct RejectedCall {
  // Also becomes the suffix of the gtest name, so it must be unique and hold only letters, digits
  // and underscores.
  std::string name;
  bool nullFrame = false;
  bool nullOutput = false;
  // The defaults describe an acceptable 16 x 16 call; each case spoils one argument or the size,
  // so a zero result can be traced to that.
  int32_t width = 16, height = 16;
  // Claims 1048576 bytes although the test allocates 65536, so these defaults suit only calls that
  // must be refused before anything is written.
  int32_t capacity = 1 << 20;
  // Must stay above zero: ZoomJPEG accepts a null pointer when no bytes are claimed, and the
  // NullFrame case would then succeed.
  int32_t jpegSize = 16;
};

// Named by its case alone: the default printer would dump the padding bytes.
void PrintTo(const RejectedCall& call, std::ostream* os) { *os << call.name; }

class RejectedArguments : public ::testing::TestWithParam<RejectedCall> {};

TEST_P(RejectedArguments, ReturnZeroAndTouchNothing) {
  const RejectedCall c = GetParam();
  // 512 bytes, exactly one 16 x 16 YUY2 frame at two bytes per pixel, whatever size the case
  // claims.
  Bytes frame(2 * 16 * 16, kSentinel);
  Bytes out(1 << 16, kSentinel);
  uint8_t* framePtr = c.nullFrame ? nullptr : frame.data();
  uint8_t* outPtr = c.nullOutput ? nullptr : out.data();
  const int32_t capacity = c.capacity;
  EXPECT_EQ(ZoomYUY2Ex(framePtr, 8, 0, outPtr, capacity, c.width, c.height), 0);
  EXPECT_EQ(ZoomJPEGEx(framePtr, 8, 0, c.jpegSize, outPtr, capacity, c.width, c.height), 0);
  // The plain exports take no capacity. In the cases where only the capacity is bad, their
  // arguments would be valid and they would rightly write a picture.
  if (c.capacity > 0) {
    EXPECT_EQ(ZoomYUY2(framePtr, 8, 0, outPtr, c.width, c.height), 0);
    EXPECT_EQ(ZoomJPEG(framePtr, 8, 0, c.jpegSize, outPtr, c.width, c.height), 0);
  }
  EXPECT_EQ(frame, Bytes(frame.size(), kSentinel));
  EXPECT_EQ(out, Bytes(out.size(), kSentinel));
}

// The two overflow cases catch size checks done in 32 bits. 65534 x 65535 pads to 65536 x 65536 =
// 2^32, which wraps to 0; 46342 x 46342 needs 4295161928 frame bytes, which wraps to a
// harmless-looking 194632.
INSTANTIATE_TEST_SUITE_P(
    Exports, RejectedArguments,
    ::testing::Values(RejectedCall{.name = "NullFrame", .nullFrame = true},
                      RejectedCall{.name = "NullOutput", .nullOutput = true},
                      RejectedCall{.name = "ZeroWidth", .width = 0},
                      RejectedCall{.name = "NegativeWidth", .width = -16},
                      RejectedCall{.name = "OddWidth", .width = 15},
                      RejectedCall{.name = "WidthAbove65535", .width = 65536},
                      RejectedCall{.name = "ZeroHeight", .height = 0},
                      RejectedCall{.name = "NegativeHeight", .height = -1},
                      RejectedCall{.name = "HeightAbove65535", .height = 65536},
                      RejectedCall{.name = "PlanesOverflow32Bits", .width = 65534, .height = 65535},
                      RejectedCall{.name = "FrameBytesOverflow32Bits", .width = 46342,
                                   .height = 46342},
                      RejectedCall{.name = "ZeroCapacity", .capacity = 0},
                      RejectedCall{.name = "NegativeCapacity", .capacity = -5},
                      RejectedCall{.name = "MinimalCapacity", .capacity = INT32_MIN}),
    [](const ::testing::TestParamInfo<RejectedCall>& info) { return info.param.name; });

// A size of 1 with a null pointer is a contradiction and is refused, whereas zero or a negative
// size means there is no input.
TEST(ZoomJPEG, NullDataIsRejectedOnlyWhenBytesAreClaimed) {
  Bytes out(GetMaxJPEGSize(16, 16), kSentinel);
  EXPECT_EQ(ZoomJPEG(nullptr, 8, 0, 1, out.data(), 16, 16), 0);
  EXPECT_EQ(out, Bytes(out.size(), kSentinel));
  // No bytes: nothing to decode, the picture is black but complete.
  EXPECT_GT(ZoomJPEG(nullptr, 8, 0, 0, out.data(), 16, 16), 0);
  EXPECT_GT(ZoomJPEG(nullptr, 8, 0, -3, out.data(), 16, 16), 0);
}

TEST(ZoomYUY2Ex, CapacityBelowTheHeadersWritesNothing) {
  Bytes frame = testing::MakeYuy2Frame(16, 16, testing::Content::kNoise);
  for (int32_t capacity : {1, 2, 100, 624}) {
    // Larger than every capacity tried, so writes within the claimed room and past it are both
    // noticed.
    Bytes out(1024, kSentinel);
    EXPECT_EQ(ZoomYUY2Ex(frame.data(), 16, 0, out.data(), capacity, 16, 16), 0) << capacity;
    EXPECT_EQ(out, Bytes(out.size(), kSentinel)) << capacity;
  }
}

// Below the bound the frame takes the zoom only with a stream that fitted,
// so a retry with more room zooms the picture once, as the first call would.
TEST(ZoomYUY2Ex, FrameIsZoomedOnlyOnceTheStreamFits) {
  const int32_t width = 96, height = 40, crop = 40;
  const Bytes frame = testing::MakeYuy2Frame(width, height, testing::Content::kNatural);
  Bytes zoomedOnce = frame;
  Bytes roomy(GetMaxJPEGSize(width, height));
  // The reference run has the full bound as its capacity; its stream and its zoomed frame are what
  // every later attempt must reproduce.
  const int32_t length = ZoomYUY2Ex(zoomedOnce.data(), crop, 0, roomy.data(),
                                    static_cast<int32_t>(roomy.size()), width, height);
  ASSERT_GT(length, 0);
  roomy.resize(length);
  // If the zoom left this picture unchanged, the frame comparisons below could not tell a zoomed
  // frame from an untouched one.
  ASSERT_NE(zoomedOnce, frame);
  // length - 1 is the tightest failure, where a single byte is missing, and length the smallest
  // capacity that must succeed.
  for (const int32_t capacity : {1, 624, length - 1, length}) {
    Bytes f = frame;
    Bytes out(length, kSentinel);
    const int32_t first = ZoomYUY2Ex(f.data(), crop, 0, out.data(), capacity, width, height);
    if (capacity < length) {
      EXPECT_EQ(first, 0) << capacity;
      EXPECT_EQ(f, frame) << capacity;
      // Retries on the same frame. Had the failed call already zoomed it, this one would zoom it a
      // second time, and both the stream and the frame would differ from the reference.
      ASSERT_EQ(ZoomYUY2Ex(f.data(), crop, 0, out.data(), length, width, height), length);
    } else {
      EXPECT_EQ(first, length);
    }
    EXPECT_EQ(out, roomy) << capacity;
    EXPECT_EQ(f, zoomedOnce) << capacity;
  }
}

TEST(CropWidthOutsideTheFrame, IsClampedBeforeTheZoom) {
  const int32_t width = 46, height = 30;
  const Bytes frame = testing::MakeYuy2Frame(width, height, testing::Content::kTexture);
  const Bytes jpeg(16, 0);  // not a JPEG: a black picture
  // Works on a fresh copy because the export zooms in place, then appends the stream to the frame
  // so that one comparison covers both results.
  auto yuy2 = [&](int32_t crop) {
    Bytes f = frame, out(GetMaxJPEGSize(width, height));
    out.resize(ZoomYUY2(f.data(), crop, 0, out.data(), width, height));
    f.insert(f.end(), out.begin(), out.end());
    return f;
  };
  auto fromJpeg = [&](int32_t crop) {
    Bytes out(GetMaxJPEGSize(width, height));
    out.resize(ZoomJPEG(jpeg.data(), crop, 0, static_cast<int32_t>(jpeg.size()), out.data(),
                        width, height));
    return out;
  };
  // Each pair holds a crop width outside the frame and the limit it must act like, for example 47
  // and 46 for this 46 pixel wide frame.
  for (auto [crop, clamped] : {std::pair{-1, 0}, std::pair{INT32_MIN, 0},
                               std::pair{width + 1, width}, std::pair{INT32_MAX, width}}) {
    EXPECT_EQ(yuy2(crop), yuy2(clamped)) << crop;
    EXPECT_EQ(fromJpeg(crop), fromJpeg(clamped)) << crop;
  }
}

TEST(GetMaxJPEGSize, IsZeroExactlyForRejectedSizes) {
  // Two negative sides have a positive product, so -8 x -8 would slip past a check of the area
  // alone. 65534 x 10921 is one row above the largest height served at that width.
  for (auto [w, h] : {std::pair{0, 8}, std::pair{8, 0}, std::pair{7, 8}, std::pair{65536, 8},
                      std::pair{8, 65536}, std::pair{65534, 10921}, std::pair{-8, -8}}) {
    EXPECT_EQ(GetMaxJPEGSize(w, h), 0) << w << " x " << h;
  }
  for (auto [w, h] : {std::pair{2, 1}, std::pair{8, 8}, std::pair{65534, 10920}}) {
    EXPECT_GT(GetMaxJPEGSize(w, h), 627) << w << " x " << h;
  }
  // The bound of the largest frames is beyond what a 32-bit length can say.
  EXPECT_GT(GetMaxJPEGSize(65534, 10920), int64_t{INT32_MAX});
}

}  // namespace
}  // namespace jpegzoom
