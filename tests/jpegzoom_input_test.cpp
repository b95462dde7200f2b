// SPDX-License-Identifier: BSD-3-Clause
// The tool's input as producers hand it over: reads of any size through
// FIFOs, pipes and files, and a frame longer than the decoder takes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "jpeg_frame_reader.h"
#include "jpeg_stream_samples.h"
#include "jpegzoom_cli_fixture.h"
#include "library_output.h"

namespace jpegzoom::cli {
namespace {

using jpegzoom::testing::Concatenated;
using jpegzoom::testing::LibraryJpeg;
using jpegzoom::testing::PatternYuy2;
using jpegzoom::testing::ZoomJpegWithLibrary;
using jpegzoom::testing::ZoomWithLibrary;
using namespace jpegzoom::testing::samples;

// An input, the arguments that zoom it by 2 (INPUT and OUTPUT follow) and
// the library's JPEGs for it.
struct Feed {
  const char* name;
  bool throughFifo;  // else a pipe on standard input
  Bytes input;
  std::vector<std::string> args;
  Bytes zoomed;
};

void PrintTo(const Feed& feed, std::ostream* out) { *out << feed.name; }

Feed MotionJpeg(const char* name, bool throughFifo) {
  const Bytes a = LibraryJpeg(32, 16, 3), b = LibraryJpeg(32, 16, 4);
  return {name, throughFifo, Concatenated({a, b}), {"--zoom", "2"},
          Concatenated({ZoomJpegWithLibrary(a, 16, 32, 16), ZoomJpegWithLibrary(b, 16, 32, 16)})};
}

Feed RawYuy2(const char* name, bool throughFifo) {
  const Bytes a = PatternYuy2(32, 16, 5), b = PatternYuy2(32, 16, 6);
  return {name, throughFifo, Concatenated({a, b}), {"--size", "32x16", "--zoom", "2"},
          Concatenated({ZoomWithLibrary(a, 16, 32, 16).jpeg, ZoomWithLibrary(b, 16, 32, 16).jpeg})};
}

class JpegzoomOneByteFirst : public JpegzoomTool, public ::testing::WithParamInterface<Feed> {};

// The producer sends one byte and nothing more until the tool has taken it,
// so the tool's first read returns one byte; then the rest. The format guess
// reads the first two bytes of either kind of input.
TEST_P(JpegzoomOneByteFirst, GivesTheFramesOfTheWholeStream) {
  const Feed& feed = GetParam();
  std::vector<std::string> args = feed.args;
  int writeEnd = -1, readEnd = -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (feed.throughFifo) {
    ASSERT_EQ(mkfifo(Path("in.fifo").c_str(), 0600), 0);
    // Read and write: the tool's open finds a writer, and this one never blocks.
    writeEnd = open(Path("in.fifo").c_str(), O_RDWR | O_CLOEXEC);
    args.push_back(Path("in.fifo").string());
  } else {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    readEnd = ends[0];
    writeEnd = ends[1];
    args.push_back("-");
  }
  ASSERT_GE(writeEnd, 0);
  args.push_back(Path("out.mjpeg").string());
  posix_spawn_file_actions_addopen(&actions, 2, Path(".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const pid_t pid = SpawnOnly(args, &actions);
  posix_spawn_file_actions_destroy(&actions);
  if (readEnd >= 0) close(readEnd);
  ASSERT_EQ(write(writeEnd, feed.input.data(), 1), 1);
  const bool taken = WaitUntilDrainedOrExit(writeEnd, pid);
  const size_t rest = feed.input.size() - 1;
  const bool restWritten = taken && write(writeEnd, feed.input.data() + 1, rest) == static_cast<ssize_t>(rest);
  close(writeEnd);
  EXPECT_EQ(WaitForExit(pid), 0) << ReadText(Path(".stderr"));
  EXPECT_TRUE(taken) << "the tool ended before it read the first byte";
  EXPECT_TRUE(restWritten);
  EXPECT_EQ(ReadBytes(Path("out.mjpeg")), feed.zoomed);
}

INSTANTIATE_TEST_SUITE_P(Inputs, JpegzoomOneByteFirst,
                         ::testing::Values(MotionJpeg("MotionJpegFifo", true), MotionJpeg("MotionJpegPipe", false),
                                           RawYuy2("RawYuy2Fifo", true), RawYuy2("RawYuy2Pipe", false)),
                         [](const ::testing::TestParamInfo<Feed>& info) { return std::string(info.param.name); });

// A file of one byte is no JPEG, said at once.
TEST_F(JpegzoomTool, OneByteFileIsNotAJpeg) {
  WriteBytes(Path("one.bin"), {'x'});
  const RunResult result = Run({"--zoom", "2", Path("one.bin").string(), Path("out.jpg").string()});
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(result.err, "jpegzoom: " + Path("one.bin").string() +
                            ": not a JPEG (no start-of-image marker); raw YUY2 needs --size WxH\n");
  EXPECT_EQ(EntriesBesides({"one.bin"}), std::vector<std::string>{});
}

// A frame header and then zeros without end, through a pipe: the frame never
// ends, and the run does as soon as it is longer than the decoder takes,
// having read and held little more than that.
TEST_F(JpegzoomTool, FrameLongerThanTheDecoderTakesEndsTheRun) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  posix_spawn_file_actions_addopen(&actions, 2, Path(".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const pid_t pid = SpawnOnly({"--zoom", "2", "-", Path("out.jpg").string()}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[0]);
  uint64_t written = 0;
  std::thread producer([fd = ends[1], &written] {
    const Bytes header = Concatenated({kSoi, Sof0(640, 480)});
    Bytes chunk(1 << 16, 0x00);
    std::copy(header.begin(), header.end(), chunk.begin());
    for (;;) {
      const ssize_t got = write(fd, chunk.data(), chunk.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;  // the tool has gone
      written += static_cast<uint64_t>(got);
      std::fill(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(header.size()), 0x00);
    }
    close(fd);
  });
  const ChildExit exit = WaitForChild(pid);
  producer.join();
  EXPECT_EQ(exit.code, 4);
  EXPECT_EQ(ReadText(Path(".stderr")),
            "jpegzoom: standard input: frame 1 (from byte 0) is longer than " +
                std::to_string(kMaxDecodableFrameBytes) + " bytes, the most the decoder takes\n");
  EXPECT_LT(written, kMaxDecodableFrameBytes + (4 << 20));
  // Nor held it twice over while growing its buffer; a sanitizer's shadow
  // memory and its quarantine of freed blocks would count as if it had.
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(static_cast<uint64_t>(exit.maxResidentKb) * 1024, kMaxDecodableFrameBytes + (128 << 20));
#endif
  EXPECT_EQ(EntriesBesides({".stderr"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace jpegzoom::cli
