// SPDX-License-Identifier: BSD-3-Clause
#include "jpeg_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "jpeg_frame_reader.h"
#include "jpeg_stream_splitter.h"
#include "tool_error.h"

#include "jpeg_stream_samples.h"
#include "library_output.h"
#include "stream_split_reference.h"

namespace jpegzoom::cli {
namespace {

using jpegzoom::stream::FindSoi;
using jpegzoom::stream::JpegFrame;
using jpegzoom::stream::JpegStreamSplitter;
using jpegzoom::stream::SplitJpegStream;

using jpegzoom::testing::Bytes;
using jpegzoom::testing::Concatenated;
using jpegzoom::testing::LibraryJpeg;
using jpegzoom::testing::Comparable;
using jpegzoom::testing::ExpectedPops;
using jpegzoom::testing::Popped;
using jpegzoom::testing::PushInPieces;
using namespace jpegzoom::testing::samples;

std::vector<Popped> PushByteByByte(const Bytes& data) {
  return PushInPieces(data, [] { return size_t{1}; });
}

void ExpectSamePops(const std::vector<Popped>& popped, const std::vector<Popped>& expected) {
  EXPECT_EQ(Comparable(popped), expected);
}

struct ExpectedFrame {
  size_t offset;
  size_t length;
  bool hasFrameHeader;
  int32_t width;
  int32_t height;
  bool cutOff = false;
};

// Each case holds for the whole stream at once and for the push splitter fed
// one byte at a time.
void ExpectFrames(const Bytes& data, const std::vector<ExpectedFrame>& expected) {
  ExpectSamePops(PushByteByByte(data), ExpectedPops(data, UINT64_MAX));
  const std::vector<JpegFrame> frames = SplitJpegStream(data);
  ASSERT_EQ(frames.size(), expected.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(frames[i].offset, expected[i].offset);
    EXPECT_EQ(frames[i].length, expected[i].length);
    EXPECT_EQ(frames[i].hasFrameHeader, expected[i].hasFrameHeader);
    EXPECT_EQ(frames[i].width, expected[i].width);
    EXPECT_EQ(frames[i].height, expected[i].height);
    EXPECT_EQ(frames[i].cutOff, expected[i].cutOff);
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
               {{0, whole.size(), true, 16, 8}, {whole.size(), truncated.size(), true, 16, 8, true}});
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
  ExpectFrames(overlong, {{0, overlong.size(), false, 0, 0, true}});
  ExpectFrames(Concatenated({overlong, next}),
               {{0, overlong.size(), false, 0, 0}, {overlong.size(), next.size(), true, 8, 8}});
}

TEST(SplitJpegStream, DataNotStartingWithSoiHasNoFrames) {
  EXPECT_TRUE(SplitJpegStream(Bytes{}).empty());
  EXPECT_TRUE(SplitJpegStream(Bytes{0xFF}).empty());
  EXPECT_TRUE(SplitJpegStream(Concatenated({{0x00}, SyntheticJpeg(8, 8)})).empty());
}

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
      if (!frame.hasFrameHeader) {
        ASSERT_EQ(frame.width + frame.height, 0) << round;
      }
      end = frame.offset + frame.length;
    }
  }
}


// However the stream is cut into pieces, and whatever the cap, the push
// splitter pops the frames of the whole stream, each one whole or reported
// too long, and counts every other byte as skipped.
TEST(JpegStreamSplitter, RandomStreamsInRandomPiecesGiveTheWholeStreamsFrames) {
  MarkerSoup soup(4242);
  const Bytes library = Concatenated({LibraryJpeg(32, 16, 5), LibraryJpeg(16, 8, 6)});
  for (int round = 0; round < 3000; ++round) {
    Bytes data = soup.Data(400);
    if (round % 10 == 0) data = Concatenated({soup.Data(20), library, soup.Data(50), library});
    const size_t largestPiece = round % 4 == 0 ? 1 : 1 + soup.Next() % 64;
    const uint64_t cap = round % 3 == 0 ? 2 + soup.Next() % 300 : UINT64_MAX;
    uint64_t skipped = 0, expectedSkipped = 0;
    const std::vector<Popped> popped =
        PushInPieces(data, [&] { return 1 + soup.Next() % largestPiece; }, cap, &skipped);
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectSamePops(popped, ExpectedPops(data, cap, &expectedSkipped));
    EXPECT_EQ(skipped, expectedSkipped);
  }
}

// Nothing waits for more than the stream has told: a frame comes out with the
// byte that ends it, and a frame that breaks off at the end only at Finish.
TEST(JpegStreamSplitter, PopsEachFrameWithTheByteThatEndsIt) {
  const Bytes first = LibraryJpeg(32, 16, 7);
  const Bytes noEoi = Concatenated({kSoi, Sof0(16, 8), kScan});
  const Bytes stream = Concatenated({first, noEoi, SyntheticJpeg(8, 8), noEoi});
  // The byte after which each frame must pop.
  const std::vector<size_t> endsAt = {first.size() - 1, first.size() + noEoi.size() + 1,
                                      first.size() + noEoi.size() + SyntheticJpeg(8, 8).size() - 1};
  JpegStreamSplitter splitter(UINT64_MAX);
  std::vector<size_t> poppedAt;
  for (size_t at = 0; at < stream.size(); ++at) {
    splitter.Push(std::span<const uint8_t>(stream).subspan(at, 1));
    while (const auto frame = splitter.Pop()) {
      poppedAt.push_back(at);
      EXPECT_FALSE(frame->info.cutOff);
    }
  }
  EXPECT_EQ(poppedAt, endsAt);
  splitter.Finish();
  const auto last = splitter.Pop();
  ASSERT_TRUE(last.has_value());
  EXPECT_TRUE(last->info.cutOff);
  EXPECT_EQ(last->info.offset, stream.size() - noEoi.size());
  EXPECT_EQ(Bytes(last->bytes.begin(), last->bytes.end()), noEoi);
  EXPECT_FALSE(splitter.Pop().has_value());
}

// A frame header followed by zeros never ends: it is reported as soon as it
// is longer than the cap, once, and the frame after it comes out whole.
TEST(JpegStreamSplitter, FrameLongerThanTheCapIsReportedBeforeItEnds) {
  constexpr uint64_t kCap = 4096;
  const Bytes header = Concatenated({kSoi, Sof0(640, 480)});
  const Bytes zeros(1000, 0x00);
  JpegStreamSplitter splitter(kCap);
  splitter.Push(header);
  uint64_t pushed = header.size();
  std::optional<JpegStreamSplitter::Frame> report;
  while (!report && pushed < 100 * kCap) {
    splitter.Push(zeros);
    pushed += zeros.size();
    report = splitter.Pop();
  }
  ASSERT_TRUE(report.has_value());
  EXPECT_TRUE(report->tooLong);
  EXPECT_EQ(report->info.offset, 0u);
  EXPECT_TRUE(report->info.hasFrameHeader);
  EXPECT_EQ(report->info.width, 640);
  EXPECT_LE(pushed, kCap + 2 * zeros.size());
  for (int i = 0; i < 1000; ++i) {
    splitter.Push(zeros);
    pushed += zeros.size();
    EXPECT_FALSE(splitter.Pop().has_value());
  }
  const Bytes next = SyntheticJpeg(8, 8);
  splitter.Push(next);
  splitter.Finish();
  const auto frame = splitter.Pop();
  ASSERT_TRUE(frame.has_value());
  EXPECT_FALSE(frame->tooLong);
  EXPECT_EQ(frame->info.offset, pushed);
  EXPECT_EQ(Bytes(frame->bytes.begin(), frame->bytes.end()), next);
  EXPECT_FALSE(splitter.Pop().has_value());
  EXPECT_EQ(splitter.skipped(), 0u);
}

// At the cap exactly: a broken frame of zeros, whose end only the next SOI
// tells, is whole up to the cap and too long one byte beyond it, however it
// arrives.
TEST(JpegStreamSplitter, CapIsTheLongestFrameHandedOver) {
  constexpr uint64_t kCap = 64;
  for (const uint64_t length : {kCap - 1, kCap, kCap + 1}) {
    Bytes broken = kSoi;
    broken.resize(length, 0x00);
    const Bytes stream = Concatenated({broken, SyntheticJpeg(8, 8)});
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{63}, stream.size()}) {
      SCOPED_TRACE(std::to_string(length) + " bytes in pieces of " + std::to_string(piece));
      const std::vector<Popped> popped = PushInPieces(stream, [piece] { return piece; }, kCap);
      ASSERT_EQ(popped.size(), 2u);
      EXPECT_EQ(popped[0].tooLong, length > kCap);
      EXPECT_EQ(popped[0].bytes.size(), length > kCap ? 0 : length);
      EXPECT_FALSE(popped[1].tooLong);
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

// A stream that never ends, a frame header and then zeros: the run ends soon
// after the frame passes the limit, having read little more than the limit.
TEST(JpegFrameReader, FrameLongerThanTheLimitEndsTheRun) {
  constexpr uint64_t kLimit = 1 << 20;
  const Bytes first = SyntheticJpeg(8, 8);
  const Bytes start = Concatenated({first, kSoi, Sof0(8, 8)});
  uint64_t given = 0;
  JpegFrameReader reader(
      [&](uint8_t* into, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i) into[i] = given + i < start.size() ? start[given + i] : 0;
        given += bytes;
        return bytes;
      },
      "endless", kLimit);
  JpegFrame frame;
  const auto bytes = reader.Next(frame);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(Bytes(bytes->begin(), bytes->end()), first);
  try {
    reader.Next(frame);
    FAIL() << "no error";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.code, kExitBadInput);
    EXPECT_EQ(error.message, "endless: frame 2 (from byte " + std::to_string(first.size()) +
                                 ") is longer than 1048576 bytes, the most the decoder takes");
  }
  EXPECT_LT(given, kLimit + 256 * 1024);
}

}  // namespace
}  // namespace jpegzoom::cli
