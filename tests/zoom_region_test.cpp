// SPDX-License-Identifier: BSD-3-Clause
// ZoomJPEGRegion and ZoomYUY2Region: the plain exports' bytes at the corner,
// the straightforward reference zoom elsewhere, and every status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "api/expand_limited_range.h"
#include "api/region_request.h"
#include "jpeg_test_support.h"
#include "reference/jpeg_encoder.h"
#include "reference/split_yuy2_to_planar422.h"
#include "reference/zoom_yuy2_in_place.h"
#include "support/heap_buffer.h"
#include "test_pictures.h"
#include "zoom_api.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavutil/version.h>
#include <libswscale/version.h>
}

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::Content;

// A heap block of exactly the size asked for, so that AddressSanitizer
// catches a read or write past it.
struct ExactBuffer {
  // An empty source still gets a one-byte block while size stays 0, so an export handed this
  // buffer sees a non-null pointer with a length of zero.
  explicit ExactBuffer(const Bytes& from)
      : bytes(new uint8_t[from.empty() ? 1 : from.size()]), size(from.size()) {
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!from.empty()) std::memcpy(bytes.get(), from.data(), from.size());
  }
  Bytes ToBytes() const { return Bytes(bytes.get(), bytes.get() + size); }
  std::unique_ptr<uint8_t[]> bytes;
  size_t size;
};

// A window in frame pixels. Its height is not stored because it follows from the frame's
// proportions: 48 wide in a 96 x 40 frame is 20 rows tall. A cropWidth of 0 is a valid window.
struct Window {
  int32_t left, top, cropWidth;
};

std::string Describe(int32_t width, int32_t height, Window w) {
  return std::to_string(width) + "x" + std::to_string(height) + " window (" +
         std::to_string(w.left) + ", " + std::to_string(w.top) + ", " +
         std::to_string(w.cropWidth) + ")";
}

// Every field not set here is 0, and the tests lean on that: zero means the zoom is done in place,
// the limits take their defaults, and the source and output pointers are null until the caller
// fills them in. The size must be set after the memset.
ZoomRequest BaseRequest(int32_t width, int32_t height, Window window) {
  ZoomRequest request;
  std::memset(&request, 0, sizeof request);
  request.size = sizeof request;
  request.width = width;
  request.height = height;
  request.left = window.left;
  request.top = window.top;
  request.cropWidth = window.cropWidth;
  return request;
}

// The 0xEE fill makes a field the export forgot to write stand out: a jpegLength left alone would
// not compare equal to the 0 expected of a refused call. Only size is valid beforehand, since the
// export reads it to learn how much it may write.
ZoomResult EmptyResult() {
  ZoomResult result;
  std::memset(&result, 0xEE, sizeof result);
  result.size = sizeof result;
  return result;
}

// What the pipeline is defined to make: the reference zoom of the window,
// the optional range expansion, the split and the planar encoder.
struct Expected {
  Bytes zoomed;
  Bytes stream;
};

// Takes the frame by value because the zoom and the range expansion both work in place; the
// caller's copy stays as the source for the export under test. The returned pair is the zoomed
// frame and the JPEG made from it.
Expected ReferenceRegion(Bytes frame, int32_t width, int32_t height, Window w, bool limited) {
  // EXPECT rather than ASSERT, since a fatal assertion can only return from a void function. The
  // window's left is passed on as it stands, odd or not.
  EXPECT_EQ(ZoomYuy2InPlace(frame.data(), width, height,
                            ZoomWindow{w.left, w.top, w.left + w.cropWidth, 0}),
            Status::kOk);
  // The expansion comes after the zoom. Both steps round, so swapping them could change bytes.
  if (limited) ExpandLimitedRange(frame.data(), frame.size());
  const size_t pixels = static_cast<size_t>(width) * height;
  // In 4:2:2 each chroma plane has half as many samples as luma: a 96 x 40 frame splits into 3840
  // bytes of Y and 1920 each of U and V.
  Bytes y(pixels), u(pixels / 2), v(pixels / 2);
  SplitYuy2ToPlanar422(frame.data(), width, height, y.data(), u.data(), v.data());
  Bytes stream(static_cast<size_t>(GetMaxJPEGSize(width, height)));
  int32_t length = 0;
  EncodePlanar422ToJpeg(y.data(), u.data(), v.data(), width, height, stream.data(),
                        static_cast<int32_t>(stream.size()), length);
  // The buffer was made as large as a stream can get, so it is cut to the length written before
  // anything compares it.
  stream.resize(static_cast<size_t>(length));
  return {frame, stream};
}

// All that one call left behind, copied out of the buffers so that it outlives them. A status of 0
// or more comes with a stream, notes such as ZOOM_STATUS_PICTURE_SMALLER included; with a negative
// one stream stays empty.
struct Outcome {
  int32_t status;
  ZoomResult result;
  Bytes stream;  // the first jpegLength bytes of the output on success
  Bytes frame;   // the caller's frame afterwards
  Bytes zoomed;  // the separate frame afterwards (SEPARATE only)
};

enum class Export { kJpeg, kYuy2 };

using RequestEdit = std::function<void(ZoomRequest&)>;

// Runs one region export on exactly sized copies of the input and buffers:
// `input` is the JPEG or the YUY2 frame. `edit`, if any, changes the request
// last, once it points at those buffers.
Outcome RunExport(Export which, const Bytes& input, ZoomRequest request, int32_t capacity,
                  const RequestEdit& edit = {}) {
  ExactBuffer source(input);
  // YUY2 takes two bytes a pixel, so 640 x 480 needs 614400. The size comes from the request
  // before edit runs; an edit of width or height does not resize the buffers.
  const size_t frameBytes = 2 * static_cast<size_t>(request.width) * request.height;
  ExactBuffer separate(Bytes(frameBytes, 0x5C));
  // A negative capacity asks for the full bound of GetMaxJPEGSize. Zero is a real capacity of no
  // bytes.
  const size_t outBytes = capacity >= 0
                              ? static_cast<size_t>(capacity)
                              : static_cast<size_t>(GetMaxJPEGSize(request.width, request.height));
  ExactBuffer out(Bytes(outBytes, 0xA5));
  // Only the chosen export's source fields are filled in; the other pair keeps whatever the
  // request came with, which is null and 0 after BaseRequest.
  if (which == Export::kJpeg) {
    request.jpegData = source.bytes.get();
    request.jpegSize = static_cast<int32_t>(source.size);
  } else {
    request.yuy2Data = source.bytes.get();
    request.yuy2Size = static_cast<int64_t>(source.size);
  }
  // For the other two targets the request never learns of this buffer, and the outcome's zoomed
  // frame is then just the 0x5C fill.
  if (request.zoomedFrameTarget == ZOOM_FRAME_SEPARATE) {
    request.zoomedFrame = separate.bytes.get();
    request.zoomedFrameCapacity = static_cast<int64_t>(frameBytes);
  }
  request.outJpeg = out.bytes.get();
  request.outCapacity = static_cast<int32_t>(out.size);
  // Must stay the last change before the call: an edit that sets yuy2Size or zoomedFrameCapacity
  // would otherwise be overwritten by the true sizes above.
  if (edit) edit(request);
  Outcome o{0, EmptyResult(), {}, {}, {}};
  o.status = which == Export::kJpeg ? ZoomJPEGRegion(&request, &o.result)
                                    : ZoomYUY2Region(&request, &o.result);
  // The check on the status is needed because ZOOM_STATUS_OUTPUT_TOO_SMALL reports in jpegLength
  // the length that would have been required, and copying that many bytes would run past the
  // block.
  if (o.status >= 0) o.stream.assign(out.bytes.get(), out.bytes.get() + o.result.jpegLength);
  // A JPEG run has no caller's frame, so frame stays empty and two JPEG outcomes compare equal in
  // it.
  if (which == Export::kYuy2) o.frame = source.ToBytes();
  o.zoomed = separate.ToBytes();
  return o;
}

// Leaving capacity at -1 gives the output the full bound, so a test that does not care about room
// never meets ZOOM_STATUS_OUTPUT_TOO_SMALL.
Outcome RunYuy2(const Bytes& frame, const ZoomRequest& request, int32_t capacity = -1) {
  return RunExport(Export::kYuy2, frame, request, capacity);
}

Outcome RunJpeg(const Bytes& jpeg, const ZoomRequest& request, int32_t capacity = -1) {
  return RunExport(Export::kJpeg, jpeg, request, capacity);
}

struct Size {
  int32_t width, height;
};

// Widths are even because YUY2 stores pixels in pairs and an odd width is refused. Heights need
// not be: 102 x 17 has an odd one, and 14, 30 and 102 are not multiples of 4, which leaves a
// remainder for code working in wider steps.
const Size kSizes[] = {{8, 8}, {14, 4}, {30, 18}, {96, 40}, {102, 17}, {640, 480}};

Bytes Frame(Size size, uint32_t seed) {
  return testing::MakeYuy2Frame(size.width, size.height, Content::kNatural, seed);
}

// Runs the plain and the region export on the same frame and corner window and wants the same
// stream and the same frame afterwards. For the 8 x 8 frame the crops are 0, 1, 3, 2, 4, 7 and 8,
// so odd widths and both ends are covered.
TEST(ZoomRegion, CornerWindowGivesThePlainExportsBytes) {
  for (const Size size : kSizes) {
    const Bytes frame = Frame(size, 3);
    for (int32_t crop : {0, 1, 3, size.width / 3, size.width / 2, size.width - 1, size.width}) {
      // ZoomYUY2 zooms its frame in place, so it gets a copy. That copy is later held against the
      // frame the region export left, and the original serves the next crop.
      Bytes plainFrame = frame;
      Bytes plainStream(static_cast<size_t>(GetMaxJPEGSize(size.width, size.height)));
      const int32_t length =
          ZoomYUY2(plainFrame.data(), crop, 0, plainStream.data(), size.width, size.height);
      plainStream.resize(static_cast<size_t>(length));

      // The request's target is the zeroed default, in place, which is what makes the two frames
      // comparable.
      const Outcome o = RunYuy2(frame, BaseRequest(size.width, size.height, {0, 0, crop}));
      const std::string where = Describe(size.width, size.height, {0, 0, crop});
      ASSERT_EQ(o.status, ZOOM_STATUS_OK) << where;
      EXPECT_EQ(o.result.jpegLength, length) << where;
      EXPECT_TRUE(o.stream == plainStream) << where;
      EXPECT_TRUE(o.frame == plainFrame) << where;

      // The JPEG of that stream, zoomed again both ways.
      Bytes plainJpeg(static_cast<size_t>(GetMaxJPEGSize(size.width, size.height)));
      const int32_t jpegLength =
          ZoomJPEG(plainStream.data(), crop, 0, length, plainJpeg.data(), size.width, size.height);
      plainJpeg.resize(static_cast<size_t>(jpegLength));
      // The input here is the stream just made, whose picture has exactly the frame's size. Plain
      // ZOOM_STATUS_OK is therefore expected, without a note about a smaller or larger picture.
      const Outcome j = RunJpeg(plainStream, BaseRequest(size.width, size.height, {0, 0, crop}));
      ASSERT_EQ(j.status, ZOOM_STATUS_OK) << where;
      EXPECT_TRUE(j.stream == plainJpeg) << where;
    }
  }
}

// ZoomJPEG zooms the decoder's picture band by band, the region export a
// frame the picture was packed into: on pictures of any sampling, larger or
// smaller than frames of any size, and any corner window, the same stream.
TEST(ZoomRegion, CornerWindowOfAnyJpegGivesZoomJpegsBytes) {
  // A fixed seed, so a failing combination comes back on every run.
  std::mt19937 rng(12345);
  // Draws from 0 to n - 1, so n must be positive; a caller that wants n itself included passes n +
  // 1.
  const auto upTo = [&](int32_t n) {
    return static_cast<int32_t>(rng() % static_cast<uint32_t>(n));
  };
  for (int32_t n = 0; n < 200; ++n) {
    // Pictures are 8 to 207 pixels a side. The frame is drawn separately, its width even from 8 to
    // 206 and its height 8 to 207, so the picture may be larger one way and smaller the other.
    const int32_t pictureWidth = 8 + upTo(200), pictureHeight = 8 + upTo(200);
    const int32_t width = 8 + 2 * upTo(100), height = 8 + upTo(200);
    testing::JpegOptions options;
    // 0 keeps the default 4:2:0, 1 gives 4:2:2, 2 gives 4:4:4 and 3 a grey picture.
    const int32_t sampling = upTo(4);
    if (sampling == 1) options.lumaV = 1;
    if (sampling == 2) options.lumaH = options.lumaV = 1;
    if (sampling == 3) options.colour = testing::JpegColour::kGrey;
    const Bytes jpeg =
        testing::EncodeJpeg(testing::SmoothPicture(pictureWidth, pictureHeight), options);
    // The draw is from width + 1 values so that the full width, where nothing is magnified, can
    // come up too.
    const int32_t crop = upTo(width + 1);
    Bytes plain(static_cast<size_t>(GetMaxJPEGSize(width, height)));
    const int32_t length = ZoomJPEG(jpeg.data(), crop, 0, static_cast<int32_t>(jpeg.size()),
                                    plain.data(), width, height);
    plain.resize(static_cast<size_t>(length));
    const Outcome o = RunJpeg(jpeg, BaseRequest(width, height, {0, 0, crop}));
    // A picture that is not the frame's size still makes a stream.
    ASSERT_TRUE(o.status == ZOOM_STATUS_OK || o.status == ZOOM_STATUS_PICTURE_SMALLER ||
                o.status == ZOOM_STATUS_PICTURE_LARGER)
        << o.status;
    EXPECT_TRUE(o.stream == plain) << pictureWidth << " x " << pictureHeight << " sampling "
                                   << sampling << " in " << Describe(width, height, {0, 0, crop});
  }
}

// Windows at the edges and corners of a frame, then random ones, less those that do not fit. The
// generator is taken by reference, so each size carries on its sequence and gets other windows
// than the size before.
std::vector<Window> WindowsOf(Size size, std::mt19937& rng) {
  const int32_t w = size.width, h = size.height;
  // Widest window whose height still fits below `top`.
  const auto widest = [&](int32_t left, int32_t top) {
    // A window is as tall as its width times h / w, so it fits when its width is at most (h - top)
    // * w / h. In a 96 x 40 frame with top 4 that is 36 * 96 / 40 = 86.4, cut to 86.
    const int64_t byHeight = static_cast<int64_t>(h - top) * w / h;
    // The room to the right counts from the even column the left is rounded down to: left 3 in a
    // frame 96 wide leaves 94, not 93. The smaller of the two limits holds.
    return static_cast<int32_t>(std::min<int64_t>(w - (left & ~1), byHeight));
  };
  std::vector<Window> windows = {
      {1, 0, w / 2},                  // odd left, rounded down
      {3, 1, w / 3},                  // odd left and top
      {w - w / 2, 0, w / 2},          // touches the right edge
      {0, h - h / 2, w / 2},          // touches the bottom edge
      {w - w / 2, h - h / 2, w / 2},  // the bottom-right quarter
      {w / 4, h / 4, w / 2},          // the centre
      {w - 2, h - 1, 0},              // one pixel pair in the last row
      {w - 1, 0, 0},                  // odd last column
      {2, 0, w - 2},                  // nearly all, shifted
  };
  // Each random corner gives two windows, one of a random width and one of the greatest width that
  // fits, where an error of one in the bounds would show.
  for (int n = 0; n < 6; ++n) {
    const int32_t left = std::uniform_int_distribution<int32_t>(0, w - 1)(rng);
    const int32_t top = std::uniform_int_distribution<int32_t>(0, h - 1)(rng);
    const int32_t most = widest(left, top);
    // uniform_int_distribution needs its lower end at or below its upper, so no width is drawn
    // from a negative maximum.
    if (most < 0) continue;
    windows.push_back({left, top, std::uniform_int_distribution<int32_t>(0, most)(rng)});
    windows.push_back({left, top, most});
  }
  // The fixed windows halve the frame without regard to rounding, and some do not fit every size.
  // In 102 x 17 the bottom one starts at row 9 with 8 rows left, room for 8 * 102 / 17 = 48
  // columns, less than its 51, so it is dropped.
  std::vector<Window> inside;
  for (const Window& window : windows) {
    if (window.cropWidth >= 0 && window.cropWidth <= widest(window.left, window.top)) {
      inside.push_back(window);
    }
  }
  return inside;
}

// Holds the YUY2 export to ReferenceRegion for windows off the corner, checking the stream, the
// reported window and whichever frame the target says is written.
TEST(ZoomRegion, WindowsAnywhereMatchTheReferenceZoom) {
  std::mt19937 rng(16);
  for (const Size size : kSizes) {
    const Bytes frame = Frame(size, 11);
    // The target steps through 0, 1 and 2 from window to window, so each size meets all three
    // without running every window three times.
    int target = 0;
    for (const Window window : WindowsOf(size, rng)) {
      const std::string where = Describe(size.width, size.height, window);
      const Expected expected = ReferenceRegion(frame, size.width, size.height, window, false);
      ZoomRequest request = BaseRequest(size.width, size.height, window);
      request.zoomedFrameTarget = target;
      target = (target + 1) % 3;
      const Outcome o = RunYuy2(frame, request);
      ASSERT_EQ(o.status, ZOOM_STATUS_OK) << where;
      EXPECT_TRUE(o.stream == expected.stream) << where;
      // Two pixels share one U and one V, so a window starts on an even column: a left of 3 is
      // reported as 2. The top has no such pairing and is reported unchanged.
      EXPECT_EQ(o.result.windowLeft, window.left & ~1) << where;
      EXPECT_EQ(o.result.windowTop, window.top) << where;
      // In place, the caller's frame becomes the zoomed one. With a separate frame or none, the
      // source must come back exactly as it went in.
      switch (request.zoomedFrameTarget) {
        case ZOOM_FRAME_IN_PLACE:
          EXPECT_TRUE(o.frame == expected.zoomed) << where;
          break;
        case ZOOM_FRAME_SEPARATE:
          EXPECT_TRUE(o.zoomed == expected.zoomed) << where;
          EXPECT_TRUE(o.frame == frame) << where;
          break;
        default:
          EXPECT_TRUE(o.frame == frame) << where;
      }
    }
  }
}

// The JPEG export decodes only the part of the picture the window reads; its
// stream equals the YUY2 export's on the whole decoded frame.
TEST(ZoomRegion, JpegWindowsMatchTheZoomOfTheDecodedFrame) {
  // Decodes the picture once through a full-width window, then zooms it two ways: the YUY2 export
  // from that frame, the JPEG export from the JPEG itself. Differing bytes mean the partial decode
  // missed something the window reads.
  std::mt19937 rng(61);
  for (const Size size : {Size{96, 40}, Size{640, 480}}) {
    const testing::TestPicture picture = testing::SmoothPicture(size.width, size.height);
    const Bytes jpeg = testing::EncodeJpeg(picture, {});
    ZoomRequest whole = BaseRequest(size.width, size.height, {0, 0, size.width});
    // The JPEG export has no caller's frame to zoom in place, so a separate buffer is how the test
    // gets at the decoded pixels.
    whole.zoomedFrameTarget = ZOOM_FRAME_SEPARATE;
    const Outcome decoded = RunJpeg(jpeg, whole);
    ASSERT_EQ(decoded.status, ZOOM_STATUS_OK);
    EXPECT_EQ(decoded.result.pictureLayout, ZOOM_LAYOUT_YUV420);
    for (const Window window : WindowsOf(size, rng)) {
      const std::string where = Describe(size.width, size.height, window);
      ZoomRequest request = BaseRequest(size.width, size.height, window);
      // This run still has the in-place default, so its zoomed picture is in fromFrame.frame. The
      // target changes only afterwards, for the JPEG run, whose zoomed picture lands in the
      // separate buffer instead.
      const Outcome fromFrame = RunYuy2(decoded.zoomed, request);
      request.zoomedFrameTarget = ZOOM_FRAME_SEPARATE;
      const Outcome fromJpeg = RunJpeg(jpeg, request);
      ASSERT_EQ(fromJpeg.status, ZOOM_STATUS_OK) << where;
      EXPECT_TRUE(fromJpeg.stream == fromFrame.stream) << where;
      EXPECT_TRUE(fromJpeg.zoomed == fromFrame.frame) << where;
    }
  }
}

// The expected values fit (in - 16) * 255 / 219 for luma and 128 + (in - 128) * 255 / 224 for
// chroma, clipped to a byte. For 126 that is 128.08, so 128, and 125.72, so 126.
TEST(ZoomRegion, LimitedRangeExpandsTheZoomedFrame) {
  struct Case {
    uint8_t in, luma, chroma;
  };
  // Halves round away from zero: chroma 240 is 255.5, 16 is -0.5.
  for (const Case c :
       {Case{0, 0, 0}, Case{16, 0, 0}, Case{17, 1, 2}, Case{126, 128, 126}, Case{128, 130, 128},
        Case{235, 255, 250}, Case{240, 255, 255}, Case{255, 255, 255}}) {
    // The same byte stands in all four places, so one input checks both formulas and shows that Y
    // and chroma positions are not mixed up.
    uint8_t pixels[4] = {c.in, c.in, c.in, c.in};  // Y U Y V
    ExpandLimitedRange(pixels, sizeof pixels);
    EXPECT_EQ(pixels[0], c.luma) << int{c.in};
    EXPECT_EQ(pixels[1], c.chroma) << int{c.in};
    EXPECT_EQ(pixels[2], c.luma) << int{c.in};
    EXPECT_EQ(pixels[3], c.chroma) << int{c.in};
  }
  const Size size{96, 40};
  const Bytes frame = Frame(size, 5);
  // One window covers the whole frame and one is a true crop off the corner, so the expansion is
  // checked with and without magnification.
  for (const Window window : {Window{0, 0, 96}, Window{10, 4, 48}}) {
    const Expected expected = ReferenceRegion(frame, size.width, size.height, window, true);
    ZoomRequest request = BaseRequest(size.width, size.height, window);
    request.inputRange = ZOOM_RANGE_LIMITED;
    const Outcome o = RunYuy2(frame, request);
    ASSERT_EQ(o.status, ZOOM_STATUS_OK);
    EXPECT_TRUE(o.stream == expected.stream);
    EXPECT_TRUE(o.frame == expected.zoomed);
  }
}

// Reads back the fields that describe the source: its size, its layout and the window really used.
TEST(ZoomRegion, ResultReportsTheSourcePicture) {
  const Size size{64, 48};
  const Outcome yuy2 = RunYuy2(Frame(size, 1), BaseRequest(64, 48, {5, 3, 20}));
  EXPECT_EQ(yuy2.result.pictureWidth, 64);
  EXPECT_EQ(yuy2.result.pictureHeight, 48);
  EXPECT_EQ(yuy2.result.pictureLayout, ZOOM_LAYOUT_YUY2);
  // The left asked for was 5 and is rounded down to the pixel pair it falls in; the width of 20 is
  // reported as asked.
  EXPECT_EQ(yuy2.result.windowLeft, 4);
  EXPECT_EQ(yuy2.result.windowWidth, 20);

  const testing::TestPicture picture = testing::SmoothPicture(64, 48);
  struct Case {
    testing::JpegOptions options;
    int32_t layout;
  };
  testing::JpegOptions grey;
  grey.colour = testing::JpegColour::kGrey;
  testing::JpegOptions yuv422;
  // The default options make 4:2:0. Setting lumaV to 1 takes away the vertical halving of chroma
  // and leaves 4:2:2; setting lumaH to 1 as well leaves 4:4:4.
  yuv422.lumaV = 1;
  testing::JpegOptions yuv444;
  yuv444.lumaH = yuv444.lumaV = 1;
  for (const Case& c : {Case{{}, ZOOM_LAYOUT_YUV420}, Case{grey, ZOOM_LAYOUT_GREY},
                        Case{yuv422, ZOOM_LAYOUT_YUV422}, Case{yuv444, ZOOM_LAYOUT_YUV444}}) {
    const Outcome o =
        RunJpeg(testing::EncodeJpeg(picture, c.options), BaseRequest(64, 48, {0, 0, 64}));
    EXPECT_EQ(o.status, ZOOM_STATUS_OK);
    EXPECT_EQ(o.result.pictureLayout, c.layout);
    EXPECT_EQ(o.result.pictureWidth, 64);
    EXPECT_EQ(o.result.pictureHeight, 48);
  }
}

// ---- statuses ----

Bytes SmallJpeg(int32_t width, int32_t height) {
  // Default options, so the picture is 4:2:0; tests that need another layout or a progressive
  // stream call EncodeJpeg themselves.
  return testing::EncodeJpeg(testing::SmoothPicture(width, height), {});
}

// Random bytes without a start-of-image marker, with the bytes of a frame
// header declaring width x height among them.
Bytes RandomBytesWithStrayFrameHeader(int32_t width, int32_t height) {
  std::mt19937 random(29);
  Bytes bytes(5000);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  // Breaks up every FF D8 by turning its second byte into D7. One pass is enough: D7 is neither
  // half of the pair, so a change cannot make a new one.
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xD8) bytes[i + 1] = 0xD7;
  }
  const Bytes header = testing::FrameHeaderSegment(0xC0, width, height);
  // Overwrites bytes from 100 on rather than inserting, so the total stays at 5000.
  std::copy(header.begin(), header.end(), bytes.begin() + 100);
  return bytes;
}

// Each case makes a stream, whether the input is sound, damaged or holds no picture at all; only
// the status tells them apart. The stream must also be the one ZoomJPEG makes of the same input.
TEST(ZoomRegionStatus, SuccessNotesTellWhatTheJpegHeld) {
  const Bytes valid = SmallJpeg(96, 64);
  std::vector<testing::BadInput> bad = testing::BadInputs(valid);
  const auto named = [&](const std::string& name) {
    for (const testing::BadInput& input : bad) {
      if (input.name == name) return input.bytes;
    }
    // A name that BadInputs no longer has fails the test here. Without this the empty bytes
    // returned could pass unnoticed in a case that expects no picture.
    ADD_FAILURE() << name;
    return Bytes{};
  };
  struct Case {
    std::string name;
    Bytes jpeg;
    int32_t width, height, status;
  };
  testing::JpegOptions progressive;
  progressive.progressive = true;
  testing::JpegOptions restarts;
  restarts.restartInterval = 2;
  // Layouts the decoding step converts before packing.
  testing::JpegOptions full;
  full.lumaH = full.lumaV = 1;
  testing::JpegOptions cmyk;
  cmyk.colour = testing::JpegColour::kCmyk;
  const testing::TestPicture picture = testing::SmoothPicture(96, 64);
  // The picture is 96 x 64 wherever there is one. Being short in either direction makes it
  // smaller, but a 64 x 80 frame, for which it is too wide and not tall enough, is reported as
  // larger: the larger note wins over the smaller one.
  const Case cases[] = {
      {"4:4:4", testing::EncodeJpeg(picture, full), 96, 64, ZOOM_STATUS_OK},
      {"cmyk", testing::EncodeJpeg(picture, cmyk), 96, 64, ZOOM_STATUS_OK},
      {"sound", valid, 96, 64, ZOOM_STATUS_OK},
      {"without Huffman tables", testing::StripHuffmanTables(valid), 96, 64, ZOOM_STATUS_OK},
      {"progressive", testing::EncodeJpeg(picture, progressive), 96, 64, ZOOM_STATUS_OK},
      {"restart intervals", testing::EncodeJpeg(picture, restarts), 96, 64, ZOOM_STATUS_OK},
      {"corrupted scan", named("CorruptedScanData"), 96, 64, ZOOM_STATUS_DAMAGED_INPUT},
      {"truncated scan", named("TruncatedInTheScan"), 96, 64, ZOOM_STATUS_DAMAGED_INPUT},
      {"empty", {}, 96, 64, ZOOM_STATUS_NO_PICTURE},
      {"not a JPEG", named("NotAJpeg"), 96, 64, ZOOM_STATUS_NO_PICTURE},
      {"headers only", named("HeadersOnly"), 96, 64, ZOOM_STATUS_NO_PICTURE},
      // A picture's size comes only from a frame header after a start of image.
      {"random bytes declaring 52948 x 22715", RandomBytesWithStrayFrameHeader(52948, 22715), 96,
       64, ZOOM_STATUS_NO_PICTURE},
      {"random bytes declaring 9000 x 9000", RandomBytesWithStrayFrameHeader(9000, 9000), 96, 64,
       ZOOM_STATUS_NO_PICTURE},
      {"without its start of image", Bytes(valid.begin() + 2, valid.end()), 96, 64, ZOOM_STATUS_OK},
      {"smaller", valid, 128, 64, ZOOM_STATUS_PICTURE_SMALLER},
      {"shorter", valid, 96, 80, ZOOM_STATUS_PICTURE_SMALLER},
      {"larger", valid, 64, 48, ZOOM_STATUS_PICTURE_LARGER},
      {"wider only", valid, 64, 80, ZOOM_STATUS_PICTURE_LARGER},
  };
  for (const Case& c : cases) {
    // Half the width from the corner, because ZoomJPEG, whose stream is compared below, takes no
    // other position.
    const Outcome o = RunJpeg(c.jpeg, BaseRequest(c.width, c.height, {0, 0, c.width / 2}));
    EXPECT_EQ(o.status, c.status) << c.name;
    EXPECT_EQ(o.result.status, c.status) << c.name;
    EXPECT_GT(o.result.jpegLength, 0) << c.name;
    // Fatal, since the lines after it index the first and last byte.
    ASSERT_GE(o.stream.size(), 4u) << c.name;
    EXPECT_EQ(o.stream[0], 0xFF);
    // FF D9 is the end-of-image marker, so a last byte of D9 shows the stream was finished and not
    // cut off.
    EXPECT_EQ(o.stream.back(), 0xD9) << c.name;
    // Damage or no picture, the stream is the plain export's.
    Bytes plain(static_cast<size_t>(GetMaxJPEGSize(c.width, c.height)));
    const int32_t length =
        ZoomJPEG(c.jpeg.data(), c.width / 2, 0, static_cast<int32_t>(c.jpeg.size()), plain.data(),
                 c.width, c.height);
    plain.resize(static_cast<size_t>(length));
    EXPECT_TRUE(o.stream == plain) << c.name;
  }
}

// A cut at the window's last MCU row makes the decoder skip what follows;
// that is not damage.
TEST(ZoomRegionStatus, SoundJpegZoomedFromTheTopIsNotDamaged) {
  const Bytes valid = SmallJpeg(640, 480);
  // The first window is 64 * 480 / 640 = 48 rows tall and the second ends at row 30 + 150 = 180,
  // both well above the picture's end. The third needs every row.
  for (const Window window : {Window{0, 0, 64}, Window{100, 30, 200}, Window{0, 0, 640}}) {
    EXPECT_EQ(RunJpeg(valid, BaseRequest(640, 480, window)).status, ZOOM_STATUS_OK)
        << Describe(640, 480, window);
  }
}

// Each case takes one valid request and spoils it, so the status can be put down to that change. A
// refused call must report a length of 0 and leave both the source and the output as they were.
TEST(ZoomRegionStatus, ArgumentErrors) {
  const Bytes frame = Frame({32, 16}, 2);
  struct Case {
    std::string name;
    // A plain function pointer will do because none of the edits captures anything.
    void (*edit)(ZoomRequest&);
    int32_t status;
  };
  // The window cases sit just past the limit. Left 18 with a crop of 15 ends at 33 of 32 columns;
  // a crop of 16 is 8 rows tall, so from top 9 it ends at 17 of 16. A left of 32 or a top of 16 is
  // refused even with a crop of 0.
  const Case cases[] = {
      {"odd width", [](ZoomRequest& r) { r.width = 31; }, ZOOM_STATUS_BAD_FRAME_SIZE},
      {"zero height", [](ZoomRequest& r) { r.height = 0; }, ZOOM_STATUS_BAD_FRAME_SIZE},
      {"null frame", [](ZoomRequest& r) { r.yuy2Data = nullptr; }, ZOOM_STATUS_BAD_SOURCE},
      {"short frame", [](ZoomRequest& r) { r.yuy2Size -= 1; }, ZOOM_STATUS_BAD_SOURCE},
      {"negative left", [](ZoomRequest& r) { r.left = -1; }, ZOOM_STATUS_BAD_WINDOW},
      {"left past the frame", [](ZoomRequest& r) { r.left = 32, r.cropWidth = 0; },
       ZOOM_STATUS_BAD_WINDOW},
      {"top past the frame", [](ZoomRequest& r) { r.top = 16, r.cropWidth = 0; },
       ZOOM_STATUS_BAD_WINDOW},
      {"negative crop", [](ZoomRequest& r) { r.cropWidth = -2; }, ZOOM_STATUS_BAD_WINDOW},
      {"past the right edge", [](ZoomRequest& r) { r.left = 18, r.cropWidth = 15; },
       ZOOM_STATUS_BAD_WINDOW},
      {"past the bottom edge", [](ZoomRequest& r) { r.top = 9, r.cropWidth = 16; },
       ZOOM_STATUS_BAD_WINDOW},
      {"range", [](ZoomRequest& r) { r.inputRange = 2; }, ZOOM_STATUS_BAD_RANGE},
      {"target", [](ZoomRequest& r) { r.zoomedFrameTarget = 3; }, ZOOM_STATUS_BAD_FRAME_TARGET},
      {"separate without buffer", [](ZoomRequest& r) { r.zoomedFrameTarget = ZOOM_FRAME_SEPARATE; },
       ZOOM_STATUS_BAD_FRAME_TARGET},
      {"separate onto the source",
       [](ZoomRequest& r) {
         r.zoomedFrameTarget = ZOOM_FRAME_SEPARATE;
         // Starts one pixel into the source, so the two frames overlap without sharing their first
         // byte; a check for equal pointers alone would miss it.
         r.zoomedFrame = r.yuy2Data + 2;
         r.zoomedFrameCapacity = r.yuy2Size;
       },
       ZOOM_STATUS_BAD_FRAME_TARGET},
      {"separate too small",
       [](ZoomRequest& r) {
         r.zoomedFrameTarget = ZOOM_FRAME_SEPARATE;
         r.zoomedFrame = r.outJpeg;
         // One byte short of the 1024 that a 32 x 16 frame takes.
         r.zoomedFrameCapacity = 2 * 32 * 16 - 1;
       },
       ZOOM_STATUS_BAD_FRAME_TARGET},
      {"negative capacity", [](ZoomRequest& r) { r.outCapacity = -1; }, ZOOM_STATUS_BAD_OUTPUT},
      {"null output", [](ZoomRequest& r) { r.outJpeg = nullptr; }, ZOOM_STATUS_BAD_OUTPUT},
      {"picture limit", [](ZoomRequest& r) { r.maxPicturePixels = -1; },
       ZOOM_STATUS_BAD_PICTURE_LIMIT},
      {"scan limit", [](ZoomRequest& r) { r.maxScans = -1; }, ZOOM_STATUS_BAD_SCAN_LIMIT},
      {"scan limit at its end", [](ZoomRequest& r) { r.maxScans = INT32_MIN; },
       ZOOM_STATUS_BAD_SCAN_LIMIT},
  };
  for (const Case& c : cases) {
    // Source and output are made anew for each case, so whatever one call wrote cannot hide or
    // cause a failure in the next.
    Bytes source = frame;
    Bytes out(static_cast<size_t>(GetMaxJPEGSize(32, 16)), 0xA5);
    const Bytes outBefore = out;
    ZoomRequest request = BaseRequest(32, 16, {2, 2, 16});
    request.yuy2Data = source.data();
    request.yuy2Size = static_cast<int64_t>(source.size());
    request.outJpeg = out.data();
    request.outCapacity = static_cast<int32_t>(out.size());
    c.edit(request);
    // Starting from the 0xEE fill, the status and the length of 0 checked below can only be there
    // if the export wrote them.
    ZoomResult result = EmptyResult();
    EXPECT_EQ(ZoomYUY2Region(&request, &result), c.status) << c.name;
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.jpegLength, 0) << c.name;
    EXPECT_TRUE(source == frame) << c.name;
    EXPECT_TRUE(out == outBefore) << c.name;
  }

  // The JPEG export's own source errors.
  for (const int32_t jpegSize : {-1, 5}) {
    ZoomRequest request = BaseRequest(32, 16, {0, 0, 16});
    Bytes out(static_cast<size_t>(GetMaxJPEGSize(32, 16)));
    request.jpegData = nullptr;
    request.jpegSize = jpegSize;
    request.outJpeg = out.data();
    request.outCapacity = static_cast<int32_t>(out.size());
    ZoomResult result = EmptyResult();
    EXPECT_EQ(ZoomJPEGRegion(&request, &result), ZOOM_STATUS_BAD_SOURCE) << jpegSize;
  }
}

// The size field at the front of each struct tells the library which fields its caller knows. This
// walks through null pointers, then requests and results shorter and longer than the library's
// own.
TEST(ZoomRegionStatus, StructSizes) {
  const Bytes frame = Frame({32, 16}, 4);
  Bytes source = frame;
  Bytes out(static_cast<size_t>(GetMaxJPEGSize(32, 16)));
  ZoomRequest base = BaseRequest(32, 16, {4, 2, 16});
  base.yuy2Data = source.data();
  base.yuy2Size = static_cast<int64_t>(source.size());
  // With no zoomed frame wanted the source stays as it is, so one buffer serves all the calls
  // below and is compared once at the end.
  base.zoomedFrameTarget = ZOOM_FRAME_NONE;
  base.outJpeg = out.data();
  base.outCapacity = static_cast<int32_t>(out.size());
  ZoomResult result = EmptyResult();
  // With a null request the result can still take the status. With a null result the return value
  // is the only report.
  EXPECT_EQ(ZoomYUY2Region(nullptr, &result), ZOOM_STATUS_BAD_REQUEST_SIZE);
  EXPECT_EQ(result.status, ZOOM_STATUS_BAD_REQUEST_SIZE);
  EXPECT_EQ(ZoomYUY2Region(&base, nullptr), ZOOM_STATUS_BAD_RESULT_SIZE);

  // An earlier caller's request, which ended at maxPicturePixels: whatever
  // lies past it is not read, and the later fields take their default.
  constexpr size_t kFirstSize = offsetof(ZoomRequest, maxScans);
  // The known part is followed by eight more bytes, so the 0xFF fill reaches beyond the library's
  // own struct as well as over the fields past kFirstSize.
  struct EarlierRequest {
    ZoomRequest known;
    uint8_t after[8];
  } earlier;
  std::memset(&earlier, 0xFF, sizeof earlier);  // a scan limit of -1, were it read
  std::memcpy(&earlier.known, &base, kFirstSize);
  // Must follow the memcpy, which has just put the full struct's size here.
  earlier.known.size = kFirstSize;
  EXPECT_EQ(ZoomYUY2Region(&earlier.known, &result), ZOOM_STATUS_OK);
  const Bytes jpeg = SmallJpeg(32, 16);
  // The JPEG export is run too because it is the one that counts scans; a limit read from beyond
  // the stated size would be -1 and be refused.
  earlier.known.jpegData = jpeg.data();
  earlier.known.jpegSize = static_cast<int32_t>(jpeg.size());
  EXPECT_EQ(ZoomJPEGRegion(&earlier.known, &result), ZOOM_STATUS_OK);
  // One byte less cuts into maxPicturePixels. The first size is the smallest accepted, and
  // anything under it is an error rather than a request with more defaults.
  earlier.known.size = kFirstSize - 1;
  EXPECT_EQ(ZoomYUY2Region(&earlier.known, &result), ZOOM_STATUS_BAD_REQUEST_SIZE);

  // A later caller's request: bytes past ours that are 0 ask for nothing new.
  struct LaterRequest {
    ZoomRequest known;
    uint8_t later[24];
  } later;
  std::memset(&later, 0, sizeof later);
  later.known = base;
  // Set after the assignment, which copies the base request's smaller size over it.
  later.known.size = sizeof later;
  EXPECT_EQ(ZoomYUY2Region(&later.known, &result), ZOOM_STATUS_OK);
  // The very last byte of the 24, so a check that stops short of the stated size would let it
  // through.
  later.later[23] = 1;
  EXPECT_EQ(ZoomYUY2Region(&later.known, &result), ZOOM_STATUS_UNKNOWN_FIELDS);

  ZoomResult small = EmptyResult();
  // A result that is too short is not written at all, not even its status: the caller has not
  // shown that there is room. The comparison covers the whole struct, the 0xEE fill included.
  small.size = sizeof(ZoomResult) - 4;
  const ZoomResult untouched = small;
  EXPECT_EQ(ZoomYUY2Region(&base, &small), ZOOM_STATUS_BAD_RESULT_SIZE);
  EXPECT_EQ(std::memcmp(&small, &untouched, sizeof small), 0);

  // A later caller's result: ours filled, the rest zeroed.
  struct LaterResult {
    ZoomResult known;
    uint8_t later[16];
  } laterResult;
  // The fill has to go in before the size. It makes the 16 bytes past the known struct nonzero, so
  // finding them 0 afterwards proves the library cleared them.
  std::memset(&laterResult, 0xEE, sizeof laterResult);
  laterResult.known.size = sizeof laterResult;
  EXPECT_EQ(ZoomYUY2Region(&base, &laterResult.known), ZOOM_STATUS_OK);
  // The caller's own size is kept and not replaced by the library's smaller one.
  EXPECT_EQ(laterResult.known.size, sizeof laterResult);
  EXPECT_GT(laterResult.known.jpegLength, 0);
  EXPECT_EQ(Bytes(laterResult.later, laterResult.later + 16), Bytes(16, 0));
  EXPECT_TRUE(source == frame);
}

// The YUY2 export reads its frame while it writes the stream and writes the
// frame after it: an output over the frame is refused. The JPEG export has
// read its input whole before it writes, so its output may lie over it.
TEST(ZoomRegionStatus, OutputOverTheSourceIsRefusedUnlessTheResultHolds) {
  const Bytes frame = Frame({32, 16}, 5);
  const int32_t bound = static_cast<int32_t>(GetMaxJPEGSize(32, 16));
  const int32_t frameBytes = static_cast<int32_t>(frame.size());
  const Window window{4, 2, 16};
  for (const int32_t target : {ZOOM_FRAME_IN_PLACE, ZOOM_FRAME_SEPARATE, ZOOM_FRAME_NONE}) {
    ZoomRequest base = BaseRequest(32, 16, window);
    base.zoomedFrameTarget = target;
    // A run with every buffer apart gives the stream and frame that the permitted placements below
    // must reproduce.
    const Outcome apart = RunYuy2(frame, base);
    ASSERT_EQ(apart.status, ZOOM_STATUS_OK);
    const int32_t length = apart.result.jpegLength;
    // Tried with the full bound and with exactly the stream's length. Under the bound, an output
    // is refused when its room touches the frame, wherever the stream itself would have ended.
    for (const int32_t capacity : {bound, length}) {
      // The output's start, relative to the frame's.
      struct Case {
        int64_t start;
        int32_t status;
      };
      // The ranges are half open. An output that starts capacity bytes before the frame ends right
      // where it begins and is allowed; one byte later they share a byte. At the other end
      // frameBytes - 1 = 1023 is the last shared byte and 1024 is clear.
      const Case cases[] = {
          {-int64_t{capacity}, ZOOM_STATUS_OK},
          {1 - int64_t{capacity}, ZOOM_STATUS_BAD_OUTPUT},
          {0, ZOOM_STATUS_BAD_OUTPUT},
          {frameBytes / 2, ZOOM_STATUS_BAD_OUTPUT},
          {frameBytes - 1, ZOOM_STATUS_BAD_OUTPUT},
          {frameBytes, ZOOM_STATUS_OK},
      };
      for (const Case& c : cases) {
        const std::string name = "target " + std::to_string(target) + ", capacity " +
                                 std::to_string(capacity) + ", output at " +
                                 std::to_string(c.start);
        // One block holds the output's room on either side of the frame.
        Bytes block(static_cast<size_t>(bound + frameBytes + bound), 0xA5);
        uint8_t* source = block.data() + bound;
        std::copy(frame.begin(), frame.end(), source);
        Bytes separate(frame.size());
        ZoomRequest request = base;
        request.yuy2Data = source;
        request.yuy2Size = frameBytes;
        // Given for all three targets; in place and none must still succeed with it set.
        request.zoomedFrame = separate.data();
        request.zoomedFrameCapacity = static_cast<int64_t>(separate.size());
        request.outJpeg = source + c.start;
        request.outCapacity = capacity;
        ZoomResult result = EmptyResult();
        EXPECT_EQ(ZoomYUY2Region(&request, &result), c.status) << name;
        const Bytes after(source, source + frameBytes);
        // A refusal must come before the first write, so the frame still has its old bytes. There
        // is no stream to compare, and the case ends here.
        if (c.status != ZOOM_STATUS_OK) {
          EXPECT_TRUE(after == frame) << name;
          continue;
        }
        EXPECT_TRUE(Bytes(request.outJpeg, request.outJpeg + result.jpegLength) == apart.stream)
            << name;
        // For the in-place target this is the zoomed frame, for the other two the original; the
        // run with buffers apart left the right one in either case.
        EXPECT_TRUE(after == apart.frame) << name;
      }
    }
  }

  const Bytes jpeg = SmallJpeg(32, 16);
  const Outcome apart = RunJpeg(jpeg, BaseRequest(32, 16, window));
  ASSERT_EQ(apart.status, ZOOM_STATUS_OK);
  for (const int32_t capacity : {bound, apart.result.jpegLength}) {
    // Has to hold the JPEG on the way in and the whole output room on the way out, so it takes the
    // larger of the two.
    Bytes shared(
        static_cast<size_t>(std::max<int32_t>(capacity, static_cast<int32_t>(jpeg.size()))));
    std::copy(jpeg.begin(), jpeg.end(), shared.begin());
    ZoomRequest request = BaseRequest(32, 16, window);
    request.jpegData = shared.data();
    request.jpegSize = static_cast<int32_t>(jpeg.size());
    // The same address as the input, the fullest overlap there is: the first byte written replaces
    // the first byte read.
    request.outJpeg = shared.data();
    request.outCapacity = capacity;
    ZoomResult result = EmptyResult();
    ASSERT_EQ(ZoomJPEGRegion(&request, &result), ZOOM_STATUS_OK) << capacity;
    EXPECT_TRUE(Bytes(shared.begin(), shared.begin() + result.jpegLength) == apart.stream)
        << capacity;
  }
}

// A call that runs out of room reports the length it needed, so a caller can allocate exactly that
// and call again. This only works if the frame was left unzoomed, as a second in-place zoom would
// otherwise start from the first one's result.
TEST(ZoomRegionStatus, OutputTooSmallLeavesEverythingAndOneRetryFits) {
  const Size size{96, 40};
  const Bytes frame = Frame(size, 8);
  const Window window{6, 4, 40};
  const Expected expected = ReferenceRegion(frame, size.width, size.height, window, false);
  const int32_t length = static_cast<int32_t>(expected.stream.size());
  // No room, room for one byte, and one byte too few, the closest miss.
  for (const int32_t capacity : {0, 1, length - 1}) {
    const Outcome tooSmall = RunYuy2(frame, BaseRequest(96, 40, window), capacity);
    EXPECT_EQ(tooSmall.status, ZOOM_STATUS_OUTPUT_TOO_SMALL) << capacity;
    EXPECT_EQ(tooSmall.result.jpegLength, length) << capacity;
    EXPECT_TRUE(tooSmall.frame == frame) << "zoomed in place before the stream fitted";
  }
  const Outcome retry = RunYuy2(frame, BaseRequest(96, 40, window), length);
  ASSERT_EQ(retry.status, ZOOM_STATUS_OK);
  EXPECT_TRUE(retry.stream == expected.stream);
  EXPECT_TRUE(retry.frame == expected.zoomed);

  // The length alone, asked with no buffer at all.
  Bytes source = frame;
  // Output pointer and capacity both stay 0, which is a question about the length and not an
  // error. A null output with a capacity above 0 is refused as ZOOM_STATUS_BAD_OUTPUT.
  ZoomRequest query = BaseRequest(96, 40, window);
  query.yuy2Data = source.data();
  query.yuy2Size = static_cast<int64_t>(source.size());
  ZoomResult result = EmptyResult();
  EXPECT_EQ(ZoomYUY2Region(&query, &result), ZOOM_STATUS_OUTPUT_TOO_SMALL);
  EXPECT_EQ(result.jpegLength, length);

  const Bytes jpeg = SmallJpeg(96, 40);
  const Outcome first = RunJpeg(jpeg, BaseRequest(96, 40, window), 100);
  ASSERT_EQ(first.status, ZOOM_STATUS_OUTPUT_TOO_SMALL);
  // The JPEG export's reported length is put to the same use: a second call with exactly that room
  // must succeed and give the same length.
  const Outcome second = RunJpeg(jpeg, BaseRequest(96, 40, window), first.result.jpegLength);
  EXPECT_EQ(second.status, ZOOM_STATUS_OK);
  EXPECT_EQ(second.result.jpegLength, first.result.jpegLength);
}

// Rewrites the size in the first frame header, baseline (C0) or progressive (C2), and leaves the
// coded data alone. It looks for the marker byte by byte, so the first such pair counts; without
// one the JPEG comes back unchanged.
Bytes DeclaringSize(Bytes jpeg, int32_t width, int32_t height) {
  for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      // After the two marker bytes come two of length and one of precision, then height and width,
      // high byte first. A height of 16000 is 0x3E80 and is written as 3E 80.
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  return jpeg;
}

TEST(ZoomRegionStatus, PictureLargerThanTheLimitIsNotDecoded) {
  const Bytes jpeg = SmallJpeg(128, 96);
  ZoomRequest request = BaseRequest(64, 48, {0, 0, 32});
  // The picture has 128 * 96 = 12288 pixels and the limit is one less. The refusal still reports
  // the picture's size, so the caller can see what limit it would take.
  request.maxPicturePixels = 128 * 96 - 1;
  const Outcome refused = RunJpeg(jpeg, request);
  EXPECT_EQ(refused.status, ZOOM_STATUS_PICTURE_TOO_LARGE);
  EXPECT_EQ(refused.result.pictureWidth, 128);
  EXPECT_EQ(refused.result.pictureHeight, 96);
  EXPECT_EQ(refused.result.jpegLength, 0);
  request.maxPicturePixels = 128 * 96;
  // A picture of exactly the limit is let through. The note about a larger picture is then only
  // because 128 x 96 exceeds the 64 x 48 frame.
  EXPECT_EQ(RunJpeg(jpeg, request).status, ZOOM_STATUS_PICTURE_LARGER);
  // A width the decoder rounds up to its stride alignment is held to the
  // limit as it is, not as rounded.
  request.maxPicturePixels = 160 * 96;
  EXPECT_EQ(RunJpeg(SmallJpeg(160, 96), request).status, ZOOM_STATUS_PICTURE_LARGER);

  // The default limit: 8192 x 8192 for small frames.
  testing::JpegOptions progressive;
  progressive.progressive = true;
  const Bytes small = testing::EncodeJpeg(testing::SmoothPicture(64, 48), progressive);
  // Only the header claims 16000 x 16000, which is 256000000 pixels against the default limit of
  // 67108864; the data behind it is still that of a 64 x 48 picture. The refusal thus rests on the
  // declared size.
  const Outcome huge =
      RunJpeg(DeclaringSize(small, 16000, 16000), BaseRequest(640, 480, {0, 0, 320}));
  EXPECT_EQ(huge.status, ZOOM_STATUS_PICTURE_TOO_LARGE);
  EXPECT_EQ(huge.result.pictureWidth, 16000);
  // One row of 8192 pixels over the default limit.
  const Outcome justOver =
      RunJpeg(DeclaringSize(small, 8192, 8193), BaseRequest(64, 48, {0, 0, 32}));
  EXPECT_EQ(justOver.status, ZOOM_STATUS_PICTURE_TOO_LARGE);
  // Large frames may take JPEGs of 8 times their area.
  ZoomRequest large = BaseRequest(4096, 4096, {0, 0, 32});
  // Eight times this frame's area is 134217728, above the fixed 67108864, so it takes over. For
  // 640 x 480 it is only 2457600 and the fixed limit stands.
  EXPECT_EQ(PictureLimitOf(large), int64_t{8} * 4096 * 4096);
  EXPECT_EQ(PictureLimitOf(BaseRequest(640, 480, {0, 0, 32})), int64_t{8192} * 8192);
  large.maxPicturePixels = 5;
  // A limit given by the caller replaces the default even when it is far smaller than the frame.
  EXPECT_EQ(PictureLimitOf(large), 5);
}

// Every 64-bit field at the ends of its type and where a limit's arithmetic
// could overflow: a size or limit beyond all need is no limit, a negative
// one is refused.
TEST(ZoomRegionStatus, SixtyFourBitFieldsAtTheirEnds) {
  constexpr int64_t kMax = INT64_MAX;
  constexpr int64_t kMin = INT64_MIN;
  // Comes to 4128705. INT64_MAX less this is the largest limit the slack can be added to without
  // overflow, and the cases take that value and the next one up.
  constexpr int64_t kSlack = int64_t{63} * 65535;  // the decoder's stride alignment
  constexpr auto kLimit = &ZoomRequest::maxPicturePixels;
  constexpr auto kFrameSize = &ZoomRequest::yuy2Size;
  constexpr auto kSeparate = &ZoomRequest::zoomedFrameCapacity;
  struct Case {
    Export which;
    // A pointer to member, so that one table can set any of the three fields.
    int64_t ZoomRequest::*field;
    int64_t value;
    int32_t status;
  };
  const Case cases[] = {
      {Export::kJpeg, kLimit, kMax, ZOOM_STATUS_OK},
      {Export::kJpeg, kLimit, kMax - kSlack, ZOOM_STATUS_OK},
      {Export::kJpeg, kLimit, kMax - kSlack + 1, ZOOM_STATUS_OK},
      {Export::kJpeg, kLimit, INT32_MAX, ZOOM_STATUS_OK},
      {Export::kJpeg, kLimit, INT32_MAX / 8, ZOOM_STATUS_OK},
      {Export::kJpeg, kLimit, 640 * 480, ZOOM_STATUS_OK},
      {Export::kJpeg, kLimit, 640 * 480 - 1, ZOOM_STATUS_PICTURE_TOO_LARGE},
      {Export::kJpeg, kLimit, kMin, ZOOM_STATUS_BAD_PICTURE_LIMIT},
      {Export::kYuy2, kLimit, kMax, ZOOM_STATUS_OK},  // ignored but checked
      {Export::kYuy2, kLimit, kMin, ZOOM_STATUS_BAD_PICTURE_LIMIT},
      {Export::kYuy2, kFrameSize, kMax, ZOOM_STATUS_OK},
      {Export::kYuy2, kFrameSize, kMax - kSlack, ZOOM_STATUS_OK},
      {Export::kYuy2, kFrameSize, kMin, ZOOM_STATUS_BAD_SOURCE},
      {Export::kJpeg, kFrameSize, kMin, ZOOM_STATUS_OK},  // not the JPEG export's source
      {Export::kYuy2, kSeparate, kMax, ZOOM_STATUS_OK},
      {Export::kJpeg, kSeparate, kMax, ZOOM_STATUS_OK},
      {Export::kJpeg, kSeparate, kMax - kSlack, ZOOM_STATUS_OK},
      {Export::kYuy2, kSeparate, kMin, ZOOM_STATUS_BAD_FRAME_TARGET},
  };
  const Bytes jpeg = SmallJpeg(640, 480);
  const Bytes frame = Frame({640, 480}, 12);
  for (const Case& c : cases) {
    ZoomRequest request = BaseRequest(640, 480, {64, 48, 320});
    // The capacity of the separate frame matters only when that frame is asked for, so these cases
    // need the target switched.
    if (c.field == kSeparate) request.zoomedFrameTarget = ZOOM_FRAME_SEPARATE;
    const Bytes& input = c.which == Export::kJpeg ? jpeg : frame;
    // Set after the buffers' own sizes, which RunExport fills in.
    const Outcome o =
        RunExport(c.which, input, request, -1, [&c](ZoomRequest& r) { r.*(c.field) = c.value; });
    const std::string name = std::string(c.which == Export::kJpeg ? "JPEG, " : "YUY2, ") +
                             (c.field == kLimit       ? "maxPicturePixels "
                              : c.field == kFrameSize ? "yuy2Size "
                                                      : "zoomedFrameCapacity ") +
                             std::to_string(c.value);
    EXPECT_EQ(o.status, c.status) << name;
    if (c.status != ZOOM_STATUS_OK) continue;
    // The same request with the true sizes. An enormous value that is accepted must change nothing
    // in the stream or in either frame.
    const Outcome plain = RunExport(c.which, input, request, -1);
    ASSERT_EQ(plain.status, ZOOM_STATUS_OK) << name;
    EXPECT_TRUE(o.stream == plain.stream) << name;
    EXPECT_TRUE(o.frame == plain.frame) << name;
    EXPECT_TRUE(o.zoomed == plain.zoomed) << name;
  }
}

// Each scan of a progressive picture is a pass over all of it: a stream of
// many scans is refused before it is decoded, by the region exports only.
TEST(ZoomRegionStatus, JpegWithMoreScansThanTheLimitIsNotDecoded) {
  struct Case {
    int scans;
    int32_t maxScans;  // 0: the default
    int32_t status;
  };
  // The limit is inclusive: 12 scans pass with 12 and fail with 11. The pairs with 0 fix the
  // default at 100, since 100 scans pass and 101 do not, while an explicit limit may go above it.
  const Case cases[] = {
      {12, 11, ZOOM_STATUS_TOO_MANY_SCANS}, {12, 12, ZOOM_STATUS_OK},
      {2, 1, ZOOM_STATUS_TOO_MANY_SCANS},   {100, 0, ZOOM_STATUS_OK},
      {101, 0, ZOOM_STATUS_TOO_MANY_SCANS}, {101, 101, ZOOM_STATUS_OK},
      {127, INT32_MAX, ZOOM_STATUS_OK},
  };
  const testing::TestPicture picture = testing::SmoothPicture(64, 48);
  for (const Case& c : cases) {
    testing::JpegOptions options;
    options.colour = testing::JpegColour::kGrey;
    options.scans = c.scans;
    const Bytes jpeg = testing::EncodeJpeg(picture, options);
    // Makes sure the test picture really is progressive; otherwise the scan counts below would
    // prove nothing.
    ASSERT_TRUE(testing::DecodeJpeg(jpeg).progressive);
    ZoomRequest request = BaseRequest(64, 48, {0, 0, 64});
    request.maxScans = c.maxScans;
    const Outcome o = RunJpeg(jpeg, request);
    const std::string name =
        std::to_string(c.scans) + " scans, limit " + std::to_string(c.maxScans);
    EXPECT_EQ(o.status, c.status) << name;
    // Expected of refused streams as well, so the size has to be known by the time the scans are
    // found to be too many.
    EXPECT_EQ(o.result.pictureWidth, 64) << name;
    EXPECT_EQ(o.result.pictureHeight, 48) << name;
    // The plain export decodes every stream, as the region export does one
    // it lets through.
    Bytes plain(static_cast<size_t>(GetMaxJPEGSize(64, 48)));
    const int32_t length =
        ZoomJPEG(jpeg.data(), 64, 0, static_cast<int32_t>(jpeg.size()), plain.data(), 64, 48);
    plain.resize(static_cast<size_t>(length));
    if (c.status == ZOOM_STATUS_OK) {
      EXPECT_TRUE(o.stream == plain) << name;
    } else {
      EXPECT_EQ(o.result.jpegLength, 0) << name;
      // Raising the limit to the exact number of scans must give the plain export's stream, which
      // shows that the count alone was the reason for the refusal.
      request.maxScans = c.scans;
      EXPECT_TRUE(RunJpeg(jpeg, request).stream == plain) << name;
    }
  }
}

TEST(ZoomRegionStatus, EveryFailedAllocationIsReportedAndLeavesTheFrame) {
  const Size size{96, 40};
  const Bytes frame = Frame(size, 9);
  const Bytes jpeg = SmallJpeg(96, 40);
  const Window window{10, 6, 50};
  const Expected expected = ReferenceRegion(frame, size.width, size.height, window, false);
  for (const Export which : {Export::kYuy2, Export::kJpeg}) {
    for (const int32_t target : {ZOOM_FRAME_IN_PLACE, ZOOM_FRAME_SEPARATE, ZOOM_FRAME_NONE}) {
      for (const int32_t capacity : {-1, 300}) {  // the bound, and a stream that may not fit
        bool succeeded = false;
        // Each round lets the injected failure come one allocation later, until a run gets through
        // without meeting it. By then every allocation on this path has failed once. A path with
        // 64 or more would never succeed and is caught by the check after the loop.
        for (int32_t n = 0; n < 64 && !succeeded; ++n) {
          ZoomRequest request = BaseRequest(96, 40, window);
          request.zoomedFrameTarget = target;
          FailAllocationAfter(n);
          const Outcome o =
              RunExport(which, which == Export::kJpeg ? jpeg : frame, request, capacity);
          // Read before the injection is reset on the next line, and the reset comes before any
          // check so that later work runs undisturbed.
          const bool injected = AllocationFailureInjected();
          FailAllocationAfter(-1);
          if (!injected) {
            succeeded = true;
            // The run without a failure may still lack room when the capacity is 300, so too small
            // an output is as good an end as success.
            EXPECT_TRUE(o.status >= 0 || o.status == ZOOM_STATUS_OUTPUT_TOO_SMALL);
            continue;
          }
          EXPECT_EQ(o.status, ZOOM_STATUS_NO_MEMORY) << "allocation " << n;
          // The JPEG export has no caller's frame that could have been changed.
          if (which == Export::kJpeg) continue;
          // Zoomed in place only when any stream fits, so only a failure in
          // the encoder itself can leave the zoomed picture.
          EXPECT_TRUE(o.frame == frame ||
                      (target == ZOOM_FRAME_IN_PLACE && capacity < 0 && o.frame == expected.zoomed))
              << "allocation " << n;
        }
        EXPECT_TRUE(succeeded);
      }
    }
  }
}

// Checks that the library's several accounts of itself agree: version numbers against the version
// string and the build's own, level bits against level names, and the FFmpeg versions against the
// headers.
TEST(ZoomLibraryInfo, VersionAndBuild) {
  const ZoomLibraryInfo* info = GetZoomLibraryInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->size, sizeof(ZoomLibraryInfo));
  const std::string dotted =
      std::to_string(info->versionMajor) + "." + std::to_string(info->versionMinor) + "." +
      std::to_string(info->versionPatch) + "." + std::to_string(info->versionBuild);
  EXPECT_EQ(dotted, info->version);
  EXPECT_EQ(std::string(info->version), JPEGZOOM_PROJECT_VERSION);
  // The portable level is there in every build, whichever of the branches below applies.
  EXPECT_NE(info->simdLevels & ZOOM_SIMD_PORTABLE, 0);
  EXPECT_NE(std::string(info->simdLevelNames).find("portable"), std::string::npos);
#if defined(JPEGZOOM_NO_SIMD)
  EXPECT_EQ(info->simdLevels, ZOOM_SIMD_PORTABLE);
#elif defined(__x86_64__) || defined(__i386__)
  // The levels are those built into the library, not those the machine running the test has, so
  // the full set is expected on any x86 processor.
  EXPECT_EQ(info->simdLevels,
            ZOOM_SIMD_PORTABLE | ZOOM_SIMD_SSE2 | ZOOM_SIMD_AVX2 | ZOOM_SIMD_AVX512);
  EXPECT_EQ(std::string(info->simdLevelNames), "portable sse2 avx2 avx512");
#elif defined(__aarch64__)
  EXPECT_EQ(info->simdLevels, ZOOM_SIMD_PORTABLE | ZOOM_SIMD_NEON);
  EXPECT_EQ(std::string(info->simdLevelNames), "portable neon");
#endif
  // The macros come from the headers this test was compiled with, so a library built against other
  // FFmpeg headers shows up as a mismatch.
  const auto dottedFfmpeg = [](int major, int minor, int micro) {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(micro);
  };
  EXPECT_EQ(
      std::string(info->ffmpegVersion),
      "libavcodec " +
          dottedFfmpeg(LIBAVCODEC_VERSION_MAJOR, LIBAVCODEC_VERSION_MINOR,
                       LIBAVCODEC_VERSION_MICRO) +
          ", libavutil " +
          dottedFfmpeg(LIBAVUTIL_VERSION_MAJOR, LIBAVUTIL_VERSION_MINOR, LIBAVUTIL_VERSION_MICRO) +
          ", libswscale " +
          dottedFfmpeg(LIBSWSCALE_VERSION_MAJOR, LIBSWSCALE_VERSION_MINOR,
                       LIBSWSCALE_VERSION_MICRO));
}

// The Windows version record is written out by hand: its numbers and strings
// must be the ones the library reports.
TEST(ZoomLibraryInfo, MatchesTheWindowsVersionRecord) {
  // The path is a macro supplied by the build. A missing file stops the test here with the path in
  // the message.
  std::ifstream file(JPEGZOOM_VERSION_RECORD);
  ASSERT_TRUE(file) << JPEGZOOM_VERSION_RECORD;
  std::stringstream text;
  text << file.rdbuf();
  // Kept in a named string because the match results below hold iterators into it; a temporary
  // would be gone before they are read.
  const std::string record = text.str();
  const ZoomLibraryInfo* info = GetZoomLibraryInfo();
  const std::string commas =
      std::to_string(info->versionMajor) + "," + std::to_string(info->versionMinor) + "," +
      std::to_string(info->versionPatch) + "," + std::to_string(info->versionBuild);
  // The numeric fields are written as in 1,2,3,4 and the string fields as in 1, 2, 3, 4, so one is
  // derived from the other by widening each comma.
  const std::string spaced = std::regex_replace(commas, std::regex(","), ", ");
  // The search respects case, so these capitals find the numeric statements and not the quoted
  // FileVersion and ProductVersion entries. The group takes the digits and commas after the
  // blanks.
  for (const char* key : {"FILEVERSION", "PRODUCTVERSION"}) {
    std::smatch match;
    ASSERT_TRUE(
        std::regex_search(record, match, std::regex(std::string(key) + R"re(\s+([0-9,]+))re")))
        << key;
    EXPECT_EQ(match[1].str(), commas) << key;
  }
  for (const char* key : {"FileVersion", "ProductVersion"}) {
    std::smatch match;
    // Built up in steps: gcc 12 sees an overlap that is not there in "..." + std::string.
    std::string pattern = "\"";
    pattern += key;
    // Takes up after the key with its closing quote, a comma and optional blanks, then captures
    // all up to the next quote, so any stray character in the version text fails the comparison.
    pattern += R"re(",\s*"([^"]*)")re";
    ASSERT_TRUE(std::regex_search(record, match, std::regex(pattern))) << key;
    EXPECT_EQ(match[1].str(), spaced) << key;
  }
}

}  // namespace
}  // namespace jpegzoom
