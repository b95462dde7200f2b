// SPDX-License-Identifier: BSD-3-Clause
// The element's C interface to the shared splitter: pushed in pieces of any
// size, it pops the frames SplitJpegStream finds in the whole stream; it says
// it holds bytes exactly while a frame is begun (the element then keeps
// buffers off its zero-copy path); a frame over the cap is reported.
#include <gtest/gtest.h>

#include <random>
#include <vector>

extern "C" {
#include "jpeg_frame_splitter.h"
}
#include "jpeg_stream.h"
#include "jpeg_stream_samples.h"
#include "library_output.h"
#include "stream_bytes.h"

namespace jpegzoom::testing {
namespace {

// Drives the splitter through its life: made with a cap in bytes, pushed to, popped until no frame
// is left, told of the end of the stream, popped once more and freed. Popped records hold copies
// of the bytes, so they outlast later pushes and the splitter itself. The results are compared
// with SplitJpegStream's on the same bytes, or with the sizes the test JPEGs were made at. The
// last test needs no splitter: it asks about a single buffer at a time.
struct Popped {
  Bytes bytes;
  uint64_t offset;
  int32_t width, height;
};

// Stops at any result other than a frame, so a frame over the cap looks like the end here; the
// test of the cap calls pop itself.
void PopAll(JpegZoomSplitter* splitter, std::vector<Popped>& popped) {
  JpegZoomSplitFrame frame;
  while (jpeg_zoom_splitter_pop(splitter, &frame) == JPEG_ZOOM_SPLIT_FRAME) {
    popped.push_back({Bytes(frame.data, frame.data + frame.size), frame.stream_offset, frame.width,
                      frame.height});
  }
}

// The generators have fixed seeds, so a failing round comes back in the next run.
TEST(FrameSplitterShim, PopsTheWholeStreamsFramesFromPiecesOfAnySize) {
  std::mt19937 random(3);
  samples::MarkerSoup soup(11);
  for (int round = 0; round < 200; ++round) {
    const Bytes a = LibraryJpeg(32, 16, round), b = samples::SyntheticJpeg(40, 24);
    const Bytes stream = Concatenated({Junk(random() % 9, round), a, soup.Data(300), b,
                                       Slice(a, 0, random() % a.size()), soup.Data(50)});
    JpegZoomSplitter* splitter = jpeg_zoom_splitter_new(1 << 20);
    std::vector<Popped> popped;
    for (size_t at = 0; at < stream.size();) {
      // From 1 to 700 bytes, but no more than the stream still has.
      const size_t piece = std::min<size_t>(1 + random() % 700, stream.size() - at);
      ASSERT_TRUE(jpeg_zoom_splitter_push(splitter, stream.data() + at, piece));
      at += piece;
      PopAll(splitter, popped);
    }
    // A frame cut off at the end of the stream has no end marker to complete it; it can come out
    // only once no more bytes are promised, hence the second round of popping.
    jpeg_zoom_splitter_finish(splitter);
    PopAll(splitter, popped);
    EXPECT_FALSE(jpeg_zoom_splitter_holds_bytes(splitter));
    jpeg_zoom_splitter_free(splitter);

    // SplitJpegStream's frames of the stream from its first SOI.
    const size_t soi = stream::FindSoi(stream, 0);
    const Bytes fromSoi = Slice(stream, soi, stream.size());
    const std::vector<stream::JpegFrame> expected = stream::SplitJpegStream(fromSoi);
    ASSERT_EQ(popped.size(), expected.size()) << "round " << round;
    for (size_t i = 0; i < expected.size(); ++i) {
      // The splitter counts from the first byte pushed, SplitJpegStream from the SOI: with 7 bytes
      // of junk in front, its offset 0 is 7 here.
      EXPECT_EQ(popped[i].offset, soi + expected[i].offset);
      EXPECT_EQ(popped[i].bytes,
                Slice(fromSoi, expected[i].offset, expected[i].offset + expected[i].length));
      // A frame without a frame header is reported as 0 x 0.
      EXPECT_EQ(popped[i].width, expected[i].hasFrameHeader ? expected[i].width : 0);
      EXPECT_EQ(popped[i].height, expected[i].hasFrameHeader ? expected[i].height : 0);
    }
  }
}

// Bytes and a yes or no the shim should say of them.
struct BytesCase {
  const char* name;
  Bytes bytes;
  bool expected;
};

TEST(FrameSplitterShim, HoldsBytesOnlyWhileAFrameIsBegun) {
  const Bytes a = LibraryJpeg(32, 16, 1);
  const BytesCase cases[] = {
      {"a whole frame", a, false},
      {"two whole frames", Concatenated({a, a}), false},
      {"junk", Junk(100, 2), false},
      {"a frame and junk", Concatenated({a, Junk(10, 3)}), false},
      {"half a frame", Slice(a, 0, a.size() / 2), true},
      {"a frame and a half", Concatenated({a, Slice(a, 0, 100)}), true},
      {"junk ending in FF, which may begin an SOI", Concatenated({Junk(10, 4), {0xFF}}), true},
  };
  // The end of the stream is not announced here, so a begun frame stays inside. Whole frames are
  // popped first, and what is held after that is the unfinished rest.
  for (const BytesCase& c : cases) {
    JpegZoomSplitter* splitter = jpeg_zoom_splitter_new(1 << 20);
    ASSERT_TRUE(jpeg_zoom_splitter_push(splitter, c.bytes.data(), c.bytes.size()));
    std::vector<Popped> popped;
    PopAll(splitter, popped);
    EXPECT_EQ(jpeg_zoom_splitter_holds_bytes(splitter), c.expected) << c.name;
    // Throws away the begun frame, after which the splitter is as empty as a new one.
    jpeg_zoom_splitter_reset(splitter);
    EXPECT_FALSE(jpeg_zoom_splitter_holds_bytes(splitter)) << c.name;
    jpeg_zoom_splitter_free(splitter);
  }
}

TEST(FrameSplitterShim, ReportsAFrameOverTheCap) {
  const Bytes a = LibraryJpeg(32, 16, 5);
  // One byte less than the frame needs. The push still succeeds; the overrun shows when popping.
  JpegZoomSplitter* splitter = jpeg_zoom_splitter_new(a.size() - 1);
  ASSERT_TRUE(jpeg_zoom_splitter_push(splitter, a.data(), a.size()));
  jpeg_zoom_splitter_finish(splitter);
  JpegZoomSplitFrame frame;
  EXPECT_EQ(jpeg_zoom_splitter_pop(splitter, &frame), JPEG_ZOOM_SPLIT_TOO_LONG);
  jpeg_zoom_splitter_free(splitter);
}

TEST(FrameSplitterShim, TellsABufferOfExactlyOneFrame) {
  const Bytes a = LibraryJpeg(32, 16, 6);
  const BytesCase cases[] = {
      {"a frame", a, true},
      {"a frame and a byte", Concatenated({a, {0x00}}), false},
      {"a byte and a frame", Concatenated({{0x00}, a}), false},
      {"two frames", Concatenated({a, a}), false},
      {"a cut frame", Slice(a, 0, a.size() - 1), false},
      {"junk", Junk(50, 7), false},
      {"nothing", {}, false},
  };
  for (const BytesCase& c : cases) {
    gint32 width = 0, height = 0;
    // The empty case may pass a null pointer with size 0, as an empty vector's data can be null.
    // The size is checked only for buffers that are one frame.
    EXPECT_EQ(jpeg_zoom_is_one_frame(c.bytes.data(), c.bytes.size(), &width, &height), c.expected)
        << c.name;
    if (c.expected) {
      EXPECT_EQ(width, 32) << c.name;
      EXPECT_EQ(height, 16) << c.name;
    }
  }
  gint32 width = 0, height = 0;
  // Half the frame is enough, as the frame header comes before the scan data.
  EXPECT_TRUE(jpeg_zoom_frame_header_size(a.data(), a.size() / 2, &width, &height));
  EXPECT_EQ(width, 32);
  // Four bytes hold just the SOI and the two bytes after it, too few for a frame header.
  EXPECT_FALSE(jpeg_zoom_frame_header_size(Slice(a, 0, 4).data(), 4, &width, &height));
}

}  // namespace
}  // namespace jpegzoom::testing
