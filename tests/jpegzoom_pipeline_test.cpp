// The tool in pipelines and on outputs that are not plain files: standard
// input and output, FIFOs, devices, sockets, links, frame-name patterns,
// broken pipes, and ffmpeg on either side.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "jpeg_stream.h"
#include "jpegzoom_cli_fixture.h"
#include "library_output.h"

namespace jpegzoom::cli {
namespace {

using jpegzoom::testing::Concatenated;
using jpegzoom::testing::LibraryJpeg;
using jpegzoom::testing::PatternYuy2;
using jpegzoom::testing::ZoomJpegWithLibrary;
using jpegzoom::testing::ZoomWithLibrary;

// An input stream, the arguments that zoom it by 2 and what the library
// makes of each of its frames.
struct Stream {
  const char* name;
  Bytes input;
  std::vector<std::string> args;
  std::vector<Bytes> frames;  // the input's frames
  std::vector<Bytes> zoomed;  // the library's JPEG for each
};

void PrintTo(const Stream& s, std::ostream* out) { *out << s.name; }

Stream MotionJpeg(int frames, int32_t width = 32, int32_t height = 16) {
  Stream stream{"MotionJpeg", {}, {"--zoom", "2"}, {}, {}};
  for (int i = 0; i < frames; ++i) {
    stream.frames.push_back(LibraryJpeg(width, height, 10 + static_cast<uint32_t>(i)));
    stream.zoomed.push_back(ZoomJpegWithLibrary(stream.frames.back(), width / 2, width, height));
  }
  stream.input = Concatenated(stream.frames);
  return stream;
}

Stream RawYuy2(int frames, int32_t width = 32, int32_t height = 16) {
  Stream stream{"RawYuy2", {}, {"--size", std::to_string(width) + "x" + std::to_string(height), "--zoom", "2"},
                {}, {}};
  for (int i = 0; i < frames; ++i) {
    stream.frames.push_back(PatternYuy2(width, height, 20 + static_cast<uint32_t>(i)));
    stream.zoomed.push_back(ZoomWithLibrary(stream.frames.back(), width / 2, width, height).jpeg);
  }
  stream.input = Concatenated(stream.frames);
  return stream;
}

std::vector<std::string> With(std::vector<std::string> args, std::initializer_list<std::string> more) {
  args.insert(args.end(), more);
  return args;
}

class JpegzoomStreams : public JpegzoomTool, public ::testing::WithParamInterface<Stream> {};

TEST_P(JpegzoomStreams, StandardInputToStandardOutput) {
  const Stream& s = GetParam();
  const PipelineResult result = RunPipeline({Tool(With(s.args, {"-", "-"}))}, s.input);
  EXPECT_EQ(result.exits[0].code, 0) << result.errs[0];
  EXPECT_EQ(result.out, Concatenated(s.zoomed));
  EXPECT_EQ(EntriesBesides({}), std::vector<std::string>{});
}

// Frame 2 is written only after frame 1's JPEG has been read back, so a tool
// that waited for more input, or for the end, would never answer: the test
// would hang instead of passing.
TEST_P(JpegzoomStreams, EachFrameLeavesAsSoonAsItIsMade) {
  const Stream& s = GetParam();
  int in[2], out[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  const pid_t pid = SpawnOnly(With(s.args, {"-", "-"}), &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  for (size_t i = 0; i < s.frames.size(); ++i) {
    ASSERT_EQ(write(in[1], s.frames[i].data(), s.frames[i].size()), static_cast<ssize_t>(s.frames[i].size()));
    Bytes answer(s.zoomed[i].size());
    size_t got = 0;
    while (got < answer.size()) {
      const ssize_t n = read(out[0], answer.data() + got, answer.size() - got);
      ASSERT_GT(n, 0) << "frame " << i + 1;
      got += static_cast<size_t>(n);
    }
    EXPECT_EQ(answer, s.zoomed[i]) << "frame " << i + 1;
  }
  close(in[1]);
  uint8_t more;
  EXPECT_EQ(read(out[0], &more, 1), 0);
  close(out[0]);
  EXPECT_EQ(WaitForExit(pid), 0);
}

// The peak resident memory of a running process, from its own record (a
// child's getrusage would also count the test's memory, which posix_spawn
// shares until the exec).
long PeakResidentKb(pid_t pid) {
  const std::string status = ReadText("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("VmHWM:");
  if (at == std::string::npos) return -1;
  return std::strtol(status.c_str() + at + 6, nullptr, 10);
}

// Runs the tool on `frames` copies of the stream's first frame through pipes
// and returns its peak memory, read while it is still running: its output
// pipe is made smaller than one zoomed frame and the last frame is left
// unread, so the tool cannot have ended yet.
long PeakKbOverStream(JpegzoomTool& test, const Stream& s, int frames) {
  int in[2], out[2];
  EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  const int pipeBytes = fcntl(out[1], F_SETPIPE_SZ, 4096);
  EXPECT_GT(static_cast<int>(s.zoomed[0].size()), pipeBytes);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  const pid_t pid = test.SpawnOnly(With(s.args, {"-", "-"}), &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  std::thread writer([fd = in[1], &s, frames] {
    for (int i = 0; i < frames; ++i) {
      if (write(fd, s.frames[0].data(), s.frames[0].size()) != static_cast<ssize_t>(s.frames[0].size())) break;
    }
    close(fd);
  });
  const size_t total = s.zoomed[0].size() * static_cast<size_t>(frames);
  Bytes chunk(s.zoomed[0].size());
  size_t got = 0;
  long peakKb = -1;
  while (true) {
    if (got == total - s.zoomed[0].size()) peakKb = PeakResidentKb(pid);
    const ssize_t n = read(out[0], chunk.data(), std::min(chunk.size(), total - got + 1));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(out[0]);
  writer.join();
  EXPECT_EQ(got, total);
  EXPECT_EQ(WaitForExit(pid), 0);
  return peakKb;
}

// A long stream through pipes: the tool's peak memory over 10,000 frames is
// that over 10 frames, give or take a few frames, not the stream's length.
TEST_P(JpegzoomStreams, MemoryStaysWithinAFewFramesOverALongStream) {
  const Stream& s = GetParam();
  const long shortRun = PeakKbOverStream(*this, s, 10);
  const long longRun = PeakKbOverStream(*this, s, 10000);
  ASSERT_GT(shortRun, 0);
  const long frameKb = static_cast<long>(s.frames[0].size() + s.zoomed[0].size()) / 1024 + 1;
  const long streamKb = static_cast<long>(s.frames[0].size()) * 10000 / 1024;
  RecordProperty("PeakKbTenFrames", std::to_string(shortRun));
  RecordProperty("PeakKbTenThousandFrames", std::to_string(longRun));
  EXPECT_LE(longRun, shortRun + 8 * frameKb)
      << "10 frames: " << shortRun << " KB, 10000 frames: " << longRun << " KB, stream " << streamKb << " KB";
}

INSTANTIATE_TEST_SUITE_P(Formats, JpegzoomStreams, ::testing::Values(MotionJpeg(3, 64, 64), RawYuy2(3, 64, 64)),
                         [](const ::testing::TestParamInfo<Stream>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jpegzoom::cli
