// SPDX-License-Identifier: BSD-3-Clause
#include "jpeg_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "jpeg_frame_reader.h"

#include "library_output.h"

namespace jpegzoom::cli {
namespace {

using jpegzoom::stream::FindSoi;
using jpegzoom::stream::JpegFrame;
using jpegzoom::stream::SplitJpegStream;

using jpegzoom::testing::Bytes;
using jpegzoom::testing::Concatenated;
using jpegzoom::testing::LibraryJpeg;

const Bytes kSoi = {0xFF, 0xD8};
const Bytes kEoi = {0xFF, 0xD9};

// A baseline frame header for one component of width x height.
Bytes Sof0(int32_t width, int32_t height) {
  return {0xFF, 0xC0, 0x00, 0x0B, 0x08, static_cast<uint8_t>(height >> 8),
          static_cast<uint8_t>(height), static_cast<uint8_t>(width >> 8),
          static_cast<uint8_t>(width), 0x01, 0x01, 0x11, 0x00};
}

// An APP1 segment whose payload holds the bytes of an EOI and an SOI.
const Bytes kAppWithMarkersInside = {0xFF, 0xE1, 0x00, 0x08, 0xFF, 0xD9, 0xFF, 0xD8, 0x12, 0x34};

// A scan header and entropy-coded data holding a stuffed FF, restart markers
// and fill bytes, each followed by a D9 that is plain data.
const Bytes kScan = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00,  //
                     0x12, 0xFF, 0x00, 0xD9, 0xFF, 0xD0, 0xD9, 0x56, 0xFF, 0xD7,  //
                     0xD9, 0xFF, 0x00};

Bytes SyntheticJpeg(int32_t width, int32_t height) {
  return Concatenated({kSoi, kAppWithMarkersInside, Sof0(width, height), kScan, kEoi});
}

struct ExpectedFrame {
  size_t offset;
  size_t length;
  bool hasFrameHeader;
  int32_t width;
  int32_t height;
};

void ExpectFrames(const Bytes& data, const std::vector<ExpectedFrame>& expected) {
  const std::vector<JpegFrame> frames = SplitJpegStream(data);
  ASSERT_EQ(frames.size(), expected.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(frames[i].offset, expected[i].offset);
    EXPECT_EQ(frames[i].length, expected[i].length);
    EXPECT_EQ(frames[i].hasFrameHeader, expected[i].hasFrameHeader);
    EXPECT_EQ(frames[i].width, expected[i].width);
    EXPECT_EQ(frames[i].height, expected[i].height);
  }
}

TEST(SplitJpegStream, LibraryFramesBackToBack) {
  const Bytes a = LibraryJpeg(32, 16, 1), b = LibraryJpeg(16, 24, 2), c = LibraryJpeg(32, 16, 3);
  ExpectFrames(Concatenated({a, b, c}), {{0, a.size(), true, 32, 16},
                                         {a.size(), b.size(), true, 16, 24},
                                         {a.size() + b.size(), c.size(), true, 32, 16}});
}

TEST(SplitJpegStream, MarkerBytesInsidePayloadsAndScanDataEndNothing) {
  const Bytes one = SyntheticJpeg(640, 480);
  const Bytes two = SyntheticJpeg(8, 8);
  ExpectFrames(Concatenated({one, two}),
               {{0, one.size(), true, 640, 480}, {one.size(), two.size(), true, 8, 8}});
}

TEST(SplitJpegStream, BytesBetweenFramesAreSkipped) {
  const Bytes frame = SyntheticJpeg(16, 16);
  const Bytes padding = {0x00, 0x00, 0xFF, 0x12, 0xD8};
  ExpectFrames(Concatenated({frame, padding, frame, padding}),
               {{0, frame.size(), true, 16, 16},
                {frame.size() + padding.size(), frame.size(), true, 16, 16}});
}

TEST(SplitJpegStream, FrameWithoutEoiEndsAtTheNextSoi) {
  const Bytes cut = Concatenated({kSoi, Sof0(16, 8), kScan});
  const Bytes whole = SyntheticJpeg(16, 8);
  ExpectFrames(Concatenated({cut, whole}),
               {{0, cut.size(), true, 16, 8}, {cut.size(), whole.size(), true, 16, 8}});
}

TEST(SplitJpegStream, TruncatedLastFrameRunsToTheEnd) {
  const Bytes whole = SyntheticJpeg(16, 8);
  const Bytes truncated(whole.begin(), whole.end() - 3);
  ExpectFrames(Concatenated({whole, truncated}),
               {{0, whole.size(), true, 16, 8}, {whole.size(), truncated.size(), true, 16, 8}});
}

TEST(SplitJpegStream, FrameHeaderKindsAndTheirAbsence) {
  // SOF2 (progressive) counts as a frame header, DHT (C4) does not.
  Bytes progressive = Sof0(24, 16);
  progressive[1] = 0xC2;
  const Bytes dht = {0xFF, 0xC4, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  const Bytes withSof2 = Concatenated({kSoi, dht, progressive, kScan, kEoi});
  const Bytes headerless = Concatenated({kSoi, dht, kScan, kEoi});
  const Bytes heightInDnl = Concatenated({kSoi, Sof0(24, 0), kScan, kEoi});
  ExpectFrames(Concatenated({withSof2, headerless, heightInDnl}),
               {{0, withSof2.size(), true, 24, 16},
                {withSof2.size(), headerless.size(), false, 0, 0},
                {withSof2.size() + headerless.size(), heightInDnl.size(), true, 24, 0}});
}

// Past a break nothing can be parsed, so the frame ends at the next FF D8:
// one damaged frame must not swallow the rest of a stream.
TEST(SplitJpegStream, BrokenStructureEndsAtTheNextSoi) {
  // A byte where a marker must stand.
  const Bytes broken = Concatenated({kSoi, {0x12, 0x34}, Sof0(8, 8), kEoi});
  const Bytes next = SyntheticJpeg(8, 8);
  ExpectFrames(Concatenated({broken, next}),
               {{0, broken.size(), false, 0, 0}, {broken.size(), next.size(), true, 8, 8}});
  // A segment length running past the end, with and without a frame after it.
  const Bytes overlong = {0xFF, 0xD8, 0xFF, 0xE0, 0x40, 0x00, 0x01};
  ExpectFrames(overlong, {{0, overlong.size(), false, 0, 0}});
  ExpectFrames(Concatenated({overlong, next}),
               {{0, overlong.size(), false, 0, 0}, {overlong.size(), next.size(), true, 8, 8}});
}

TEST(SplitJpegStream, DataNotStartingWithSoiHasNoFrames) {
  EXPECT_TRUE(SplitJpegStream(Bytes{}).empty());
  EXPECT_TRUE(SplitJpegStream(Bytes{0xFF}).empty());
  EXPECT_TRUE(SplitJpegStream(Concatenated({{0x00}, SyntheticJpeg(8, 8)})).empty());
}

// Marker-heavy random data, as a damaged file would hold.
class MarkerSoup {
 public:
  explicit MarkerSoup(uint32_t seed) : seed_(seed) {}
  uint32_t Next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return seed_ >> 8;
  }
  Bytes Data(size_t maxLength) {
    static constexpr uint8_t kAlphabet[] = {0xFF, 0xFF, 0xFF, 0xD8, 0xD9, 0xDA, 0xC0, 0xC2,
                                            0xE1, 0x00, 0x00, 0x01, 0x02, 0x08, 0xD0, 0x10};
    Bytes data(Next() % maxLength);
    for (uint8_t& b : data) b = (Next() % 4 == 0) ? static_cast<uint8_t>(Next()) : kAlphabet[Next() % 16];
    return data;
  }

 private:
  uint32_t seed_;
};

// Frames stay inside the data, in order, without overlap, each starting with SOI.
TEST(SplitJpegStream, RandomDataGivesOrderedFramesWithinBounds) {
  MarkerSoup soup(12345);
  for (int round = 0; round < 2000; ++round) {
    Bytes data = soup.Data(200);
    if (round % 2 == 0 && data.size() >= 2) data[0] = 0xFF, data[1] = 0xD8;
    const std::vector<JpegFrame> frames = SplitJpegStream(data);
    const bool startsWithSoi = data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8;
    ASSERT_EQ(frames.empty(), !startsWithSoi) << round;
    size_t end = 0;
    for (const JpegFrame& frame : frames) {
      ASSERT_GE(frame.offset, end) << round;
      ASSERT_GE(frame.length, 2u) << round;
      ASSERT_LE(frame.offset + frame.length, data.size()) << round;
      ASSERT_EQ(data[frame.offset], 0xFF) << round;
      ASSERT_EQ(data[frame.offset + 1], 0xD8) << round;
      if (!frame.hasFrameHeader) ASSERT_EQ(frame.width + frame.height, 0) << round;
      end = frame.offset + frame.length;
    }
  }
}


// What the reader cuts from `data` handed over `chunk` bytes at a time.
std::vector<Bytes> ReadInChunks(const Bytes& data, size_t chunk, uint64_t* skipped = nullptr) {
  size_t at = 0;
  JpegFrameReader reader(
      [&](uint8_t* into, size_t bytes) {
        const size_t given = std::min({bytes, chunk, data.size() - at});
        if (given > 0) std::memcpy(into, data.data() + at, given);
        at += given;
        return given;
      },
      "test stream");
  std::vector<Bytes> frames;
  JpegFrame frame;
  while (const auto bytes = reader.Next(frame)) {
    EXPECT_EQ(frame.length, bytes->size());
    frames.emplace_back(bytes->begin(), bytes->end());
  }
  if (skipped != nullptr) *skipped = reader.skipped();
  return frames;
}

std::vector<Bytes> SplitInOneGo(const Bytes& data) {
  std::vector<Bytes> frames;
  for (const JpegFrame& frame : SplitJpegStream(data)) {
    frames.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(frame.offset),
                        data.begin() + static_cast<std::ptrdiff_t>(frame.offset + frame.length));
  }
  return frames;
}

// However a pipe hands the stream over, the frames are the same as when the
// whole stream is at hand; bytes before the first SOI are skipped, not lost
// track of.
TEST(JpegFrameReader, ChunksGiveTheFramesOfTheWholeStream) {
  const Bytes broken = Concatenated({kSoi, {0x12, 0x34}, Sof0(8, 8), kEoi});
  const Bytes cut = Concatenated({kSoi, Sof0(16, 8), kScan});
  const Bytes stream = Concatenated({LibraryJpeg(32, 16, 1), SyntheticJpeg(640, 480), {0x00, 0xFF},
                                     broken, cut, LibraryJpeg(16, 8, 2), {0xFF, 0xD8, 0xFF, 0xE0, 0x40}});
  const std::vector<Bytes> expected = SplitInOneGo(stream);
  ASSERT_EQ(expected.size(), 6u);
  for (size_t chunk : {size_t{1}, size_t{2}, size_t{7}, size_t{100}, size_t{1} << 20}) {
    EXPECT_EQ(ReadInChunks(stream, chunk), expected) << chunk;
  }
  uint64_t skipped = 0;
  const Bytes junk = {0x00, 0xFF, 0xFF, 0x12};
  EXPECT_EQ(ReadInChunks(Concatenated({junk, stream}), 3, &skipped), expected);
  EXPECT_EQ(skipped, junk.size() + 2);  // and the two bytes between frames
  EXPECT_TRUE(ReadInChunks(junk, 1, &skipped).empty());
  EXPECT_EQ(skipped, junk.size());
}

TEST(JpegFrameReader, RandomStreamsInRandomChunksMatchTheWholeStream) {
  MarkerSoup soup(777);
  for (int round = 0; round < 2000; ++round) {
    const Bytes data = soup.Data(300);
    const size_t firstSoi = FindSoi(data, 0);
    const Bytes fromSoi(data.begin() + static_cast<std::ptrdiff_t>(firstSoi), data.end());
    ASSERT_EQ(ReadInChunks(data, 1 + soup.Next() % 9), SplitInOneGo(fromSoi)) << round;
  }
}

}  // namespace
}  // namespace jpegzoom::cli
