// SPDX-License-Identifier: BSD-3-Clause
#include "decode/jpeg_frame_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jpeg_test_support.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::FrameHeaderSegment;

// Tests ReadJpegFrameSize on byte sequences put together by hand with Join. A table of streams
// checks whether a frame header is found and which size it gives, with decoy headers placed where
// a plain byte search would stop. A second test reads the precision and the sampling factors, then
// repeats the call on a shortened header.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(ReadJpegFrameSize, FindsThePicturesFrameHeader) {
  const Bytes soi = {0xFF, 0xD8};
  // An application segment holding a thumbnail with a frame header of its own.
  Bytes app1 = {0xFF, 0xE1, 0x00, 0x00};
  // A search for FF C0 alone would report this 160 x 120 instead of the picture's 4000 x 3000.
  const Bytes thumbnail = Join({soi, FrameHeaderSegment(0xC0, 160, 120)});
  app1.insert(app1.end(), thumbnail.begin(), thumbnail.end());
  // A segment's length counts its two length bytes and the payload but not the marker, hence minus
  // 2. Only the low byte is written, so the length must stay below 256.
  app1[3] = static_cast<uint8_t>(app1.size() - 2);
  // Length 5 is the two length bytes plus the three letters.
  const Bytes comment = {0xFF, 0xFE, 0x00, 0x05, 'a', 'b', 'c'};
  const Bytes scan = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
  struct Case {
    std::string name;
    Bytes jpeg;
    bool found;
    int width, height;
  };
  // The cases fix two rules: nothing counts before the start of image, so the stray 9999 x 9999 is
  // passed over, and a scan ends the search, so a frame header after it is not found.
  const Case cases[] = {
      {"baseline", Join({soi, FrameHeaderSegment(0xC0, 640, 480)}), true, 640, 480},
      {"progressive", Join({soi, comment, FrameHeaderSegment(0xC2, 16000, 16000)}), true, 16000,
       16000},
      {"thumbnail first", Join({soi, app1, FrameHeaderSegment(0xC0, 4000, 3000)}), true, 4000,
       3000},
      {"fill bytes", Join({soi, {0xFF, 0xFF}, FrameHeaderSegment(0xC1, 8, 8)}), true, 8, 8},
      {"junk before the picture",
       Join({{'j', 'u', 'n', 'k'}, soi, FrameHeaderSegment(0xC0, 32, 16)}), true, 32, 16},
      {"scan before any frame header", Join({soi, scan, FrameHeaderSegment(0xC0, 32, 16)}), false,
       0, 0},
      {"no start of image", FrameHeaderSegment(0xC0, 640, 480), false, 0, 0},
      {"frame header in junk, then none", Join({{'j'}, FrameHeaderSegment(0xC0, 640, 480)}), false,
       0, 0},
      {"stray frame header before the start of image",
       Join({{0x00}, FrameHeaderSegment(0xC0, 9999, 9999), soi, FrameHeaderSegment(0xC0, 32, 16)}),
       true, 32, 16},
      {"Huffman tables are no frame", Join({soi, {0xFF, 0xC4, 0x00, 0x02}}), false, 0, 0},
      {"cut in the header", Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x01}, false, 0, 0},
      {"empty", {}, false, 0, 0},
  };
  for (const Case& c : cases) {
    JpegFrameSize size{};
    EXPECT_EQ(ReadJpegFrameSize(c.jpeg.data(), static_cast<int32_t>(c.jpeg.size()), size), c.found)
        << c.name;
    // The size is checked only for streams where a header is expected.
    if (!c.found) continue;
    EXPECT_EQ(size.width, c.width) << c.name;
    EXPECT_EQ(size.height, c.height) << c.name;
  }
}

// The component list sizes the decoder's picture before decoding; a header
// cut inside it gives the size without components.
TEST(ReadJpegFrameSize, ReadsPrecisionAndSamplingFactors) {
  // Length 0x11 is 17: 8 fixed bytes plus 3 for each of 3 components. 0x01E0 is height 480, 0x0280
  // width 640, and 0x22 means 2 x 2 sampling for the first component.
  const Bytes yuv420 = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03,
                        0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01};
  JpegFrameSize size{};
  ASSERT_TRUE(ReadJpegFrameSize(yuv420.data(), static_cast<int32_t>(yuv420.size()), size));
  EXPECT_EQ(size.precision, 8);
  EXPECT_EQ(size.components, 3);
  EXPECT_EQ(size.horizontal[0], 2);
  EXPECT_EQ(size.vertical[0], 2);
  EXPECT_EQ(size.horizontal[2], 1);
  EXPECT_EQ(size.vertical[2], 1);

  // Drops the last component's table number. size still holds 3 components from the first call, so
  // the 0 expected below also shows that the call resets the count.
  const Bytes cut(yuv420.begin(), yuv420.end() - 1);
  ASSERT_TRUE(ReadJpegFrameSize(cut.data(), static_cast<int32_t>(cut.size()), size));
  EXPECT_EQ(size.width, 640);
  EXPECT_EQ(size.height, 480);
  EXPECT_EQ(size.components, 0);
}

}  // namespace
}  // namespace jpegzoom
