// SPDX-License-Identifier: BSD-3-Clause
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
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "jpeg_stream.h"
#include "jpeg_test_support.h"
#include "jpegzoom_cli_fixture.h"
#include "library_output.h"

extern char** environ;

namespace jpegzoom::cli {
namespace {

using jpegzoom::stream::JpegFrame;
using jpegzoom::stream::SplitJpegStream;

using jpegzoom::testing::Concatenated;
using jpegzoom::testing::DecodedJpeg;
using jpegzoom::testing::DecodeJpeg;
using jpegzoom::testing::LibraryJpeg;
using jpegzoom::testing::PatternYuy2;
using jpegzoom::testing::ZoomJpegWithLibrary;
using jpegzoom::testing::ZoomLimitedRangeWithLibrary;
using jpegzoom::testing::ZoomRegionWithLibrary;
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
  // Under AddressSanitizer freed memory waits in a quarantine of up to
  // 256 MB; that is the sanitizer's memory, not the tool's.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "ASAN_OPTIONS=", 13) != 0) environment.emplace_back(*entry);
  }
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  environment.push_back(std::string("ASAN_OPTIONS=") + (asanOptions != nullptr ? asanOptions : "") +
                        ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0");
  std::vector<char*> pointers;
  for (std::string& entry : environment) pointers.push_back(entry.data());
  pointers.push_back(nullptr);
  const pid_t pid = test.Spawn(Tool(With(s.args, {"-", "-"})), &actions, false, pointers.data());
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
  // Reads stop exactly where the last frame starts, whatever sizes the pipe
  // hands out: the tool is then still blocked writing that frame.
  const size_t lastFrame = total - s.zoomed[0].size();
  Bytes chunk(s.zoomed[0].size());
  size_t got = 0;
  long peakKb = -1;
  while (true) {
    if (got == lastFrame) peakKb = PeakResidentKb(pid);
    const size_t limit = got < lastFrame ? lastFrame - got : total - got + 1;
    const ssize_t n = read(out[0], chunk.data(), std::min(chunk.size(), limit));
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
// that over 1,000 frames, give or take a few frames, not ten times the
// stream's share of it. (1,000 rather than fewer: a sanitizer's allocator
// takes that long to reach its own plateau.)
TEST_P(JpegzoomStreams, MemoryStaysWithinAFewFramesOverALongStream) {
  const Stream& s = GetParam();
  const long shortRun = PeakKbOverStream(*this, s, 1000);
  const long longRun = PeakKbOverStream(*this, s, 10000);
  ASSERT_GT(shortRun, 0);
  ASSERT_GT(longRun, 0);
  const long frameKb = static_cast<long>(s.frames[0].size() + s.zoomed[0].size()) / 1024 + 1;
  const long streamKb = static_cast<long>(s.frames[0].size()) * 10000 / 1024;
  RecordProperty("PeakKbThousandFrames", std::to_string(shortRun));
  RecordProperty("PeakKbTenThousandFrames", std::to_string(longRun));
  // A few frames, and room for the allocator's (and a sanitizer's) own
  // bookkeeping: 9,000 more frames may add under 500 bytes each, where
  // holding the stream would add a whole frame each.
  constexpr long kAllocatorSlackKb = 4096;
  EXPECT_LE(longRun, shortRun + 8 * frameKb + kAllocatorSlackKb)
      << "1000 frames: " << shortRun << " KB, 10000 frames: " << longRun << " KB, stream " << streamKb << " KB";
}

INSTANTIATE_TEST_SUITE_P(Formats, JpegzoomStreams, ::testing::Values(MotionJpeg(3, 64, 64), RawYuy2(3, 64, 64)),
                         [](const ::testing::TestParamInfo<Stream>& info) { return std::string(info.param.name); });

// Frame 3 breaks off: the two before it were out already, and the error says
// where the stream ended.
TEST_F(JpegzoomTool, RawStreamEndingInsideAFrame) {
  const Stream s = RawYuy2(2);
  const Bytes input = Concatenated({s.input, Bytes(100, 0x80)});
  const PipelineResult result = RunPipeline({Tool(With(s.args, {"-", "-"}))}, input);
  EXPECT_EQ(result.exits[0].code, 4);
  EXPECT_EQ(result.errs[0], "jpegzoom: standard input: the stream ends inside frame 3 (100 of 1024 bytes)\n");
  EXPECT_EQ(result.out, Concatenated(s.zoomed));
}

// Runs the tool with OUTPUT `output` while `consume` takes what arrives there.
RunResult RunInto(JpegzoomTool& test, const Stream& s, const fs::path& output,
                  const std::function<void()>& consume) {
  WriteBytes(test.Path("in.bin"), s.input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const fs::path err = test.Path(".stderr");
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const pid_t pid = test.SpawnOnly(With(s.args, {test.Path("in.bin").string(), output.string()}), &actions);
  posix_spawn_file_actions_destroy(&actions);
  consume();
  RunResult result;
  result.exitCode = WaitForExit(pid);
  result.err = ReadText(err);
  fs::remove(err);
  return result;
}

Bytes ReadToEnd(int descriptor) {
  Bytes bytes;
  uint8_t chunk[65536];
  ssize_t got;
  while ((got = read(descriptor, chunk, sizeof chunk)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

// Standard output appended to INPUT is INPUT all the same: the tool would
// read its own output without end.
TEST_F(JpegzoomTool, StandardOutputThatIsInputIsRefused) {
  const Stream s = MotionJpeg(2);
  WriteBytes(Path("in.bin"), s.input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, Path("in.bin").c_str(), O_WRONLY | O_APPEND, 0);
  const fs::path err = Path(".stderr");
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const pid_t pid = SpawnOnly(With(s.args, {Path("in.bin").string(), "-"}), &actions);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(WaitForExit(pid), 2);
  EXPECT_EQ(ReadText(err), "jpegzoom: OUTPUT (standard output) is the same file as INPUT " +
                               Path("in.bin").string() + "; nothing written\n");
  EXPECT_EQ(ReadBytes(Path("in.bin")), s.input);
}

// --yuy2-out fails at the very end, after OUTPUT could already have been put
// in place: a directory is made where it goes once the tool has begun (its
// two temporary files are open) and before it gets its frames. OUTPUT must then
// not appear, or keep its old content.
TEST_F(JpegzoomTool, OutputsAppearTogetherOrNotAtAll) {
  const Stream s = RawYuy2(2);
  for (const bool outputExists : {false, true}) {
    if (outputExists) WriteBytes(Path("out.mjpeg"), Bytes{'o', 'l', 'd'});
    int in[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    const fs::path err = Path(".stderr");
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // --format: no look at the input's first bytes before the outputs are opened.
    const pid_t pid = SpawnOnly(With(s.args, {"--format", "yuy2", "--yuy2-out", Path("z.yuy2").string(), "-",
                                              Path("out.mjpeg").string()}),
                                &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    const bool began = WaitForOpenFilesOrExit(pid, dir_, 3);  // .stderr and two temporary files
    fs::create_directory(Path("z.yuy2"));
    EXPECT_EQ(write(in[1], s.input.data(), s.input.size()), static_cast<ssize_t>(s.input.size()));
    close(in[1]);
    EXPECT_EQ(WaitForExit(pid), 6);
    ASSERT_TRUE(began) << ReadText(err);
    EXPECT_EQ(ReadText(err), "jpegzoom: " + Path("z.yuy2").string() + ": cannot write: Is a directory\n");
    if (outputExists) {
      EXPECT_EQ(ReadBytes(Path("out.mjpeg")), (Bytes{'o', 'l', 'd'}));
    } else {
      EXPECT_FALSE(fs::exists(Path("out.mjpeg")));
    }
    EXPECT_TRUE(fs::is_empty(Path("z.yuy2")));
    fs::remove(Path("z.yuy2"));
    fs::remove(err);
    EXPECT_EQ(EntriesBesides({"out.mjpeg"}), std::vector<std::string>{}) << outputExists;
  }
}

// A FIFO as OUTPUT is written to, not replaced: its reader gets the frames.
TEST_F(JpegzoomTool, FifoOutputIsWrittenToDirectly) {
  const Stream s = MotionJpeg(3);
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  Bytes received;
  const RunResult result = RunInto(*this, s, Path("fifo"), [&] {
    const int reader = open(Path("fifo").c_str(), O_RDONLY | O_CLOEXEC);  // waits for the tool
    received = ReadToEnd(reader);
    close(reader);
  });
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(received, Concatenated(s.zoomed));
  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
  EXPECT_EQ(EntriesBesides({"in.bin", "fifo"}), std::vector<std::string>{});
}

// A listening socket as OUTPUT: the tool connects and sends the frames.
TEST_F(JpegzoomTool, SocketOutputIsConnectedTo) {
  const Stream s = MotionJpeg(2);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = Path("sock").string();
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  Bytes received;
  const RunResult result = RunInto(*this, s, Path("sock"), [&] {
    const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    received = ReadToEnd(connection);
    close(connection);
  });
  close(listener);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(received, Concatenated(s.zoomed));
  EXPECT_TRUE(fs::is_socket(Path("sock")));
  EXPECT_EQ(EntriesBesides({"in.bin", "sock"}), std::vector<std::string>{});
}

// The test's own copies of the null and full devices.
bool MakeCharacterDevice(const fs::path& path, unsigned major, unsigned minor) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

TEST_F(JpegzoomTool, DeviceOutputIsWrittenToAndItsErrorsReported) {
  if (!MakeCharacterDevice(Path("null"), 1, 3) || !MakeCharacterDevice(Path("full"), 1, 7)) {
    GTEST_SKIP() << "mknod not permitted here: " << std::strerror(errno);
  }
  const Stream s = MotionJpeg(2);
  const RunResult discarded = RunInto(*this, s, Path("null"), [] {});
  EXPECT_EQ(discarded.exitCode, 0) << discarded.err;
  EXPECT_TRUE(fs::is_character_file(Path("null")));
  const RunResult full = RunInto(*this, s, Path("full"), [] {});
  EXPECT_EQ(full.exitCode, 6);
  EXPECT_EQ(full.err, "jpegzoom: " + Path("full").string() + ": cannot write: No space left on device\n");
  EXPECT_TRUE(fs::is_character_file(Path("full")));
  EXPECT_EQ(EntriesBesides({"in.bin", "null", "full"}), std::vector<std::string>{});
}

// A link to the tool's own standard output, as /dev/stdout is: once it was
// replaced by a regular file and the pipe got nothing.
TEST_F(JpegzoomTool, LinkToStandardOutputIsWrittenThrough) {
  const Stream s = MotionJpeg(2);
  WriteBytes(Path("in.bin"), s.input);
  fs::create_symlink("/proc/self/fd/1", Path("stdout"));
  const PipelineResult result =
      RunPipeline({Tool(With(s.args, {Path("in.bin").string(), Path("stdout").string()}))}, {});
  EXPECT_EQ(result.exits[0].code, 0) << result.errs[0];
  EXPECT_EQ(result.out, Concatenated(s.zoomed));
  EXPECT_TRUE(fs::is_symlink(Path("stdout")));
  EXPECT_EQ(EntriesBesides({"in.bin", "stdout"}), std::vector<std::string>{});
}

// A link stays a link: the file it leads to is replaced, through a temporary
// file beside that file, keeping its permissions; a dangling link gets its
// file made.
TEST_F(JpegzoomTool, LinkedFileIsReplacedAndTheLinkKept) {
  const Stream s = MotionJpeg(2);
  WriteBytes(Path("in.bin"), s.input);
  fs::create_directory(Path("real"));
  WriteBytes(Path("real/old.mjpeg"), Bytes{'o', 'l', 'd'});
  fs::permissions(Path("real/old.mjpeg"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real/old.mjpeg", Path("to-old"));
  fs::create_symlink("to-old", Path("to-to-old"));
  fs::create_symlink("real/new.mjpeg", Path("to-new"));
  for (const char* link : {"to-to-old", "to-new"}) {
    const RunResult result = Run(With(s.args, {Path("in.bin").string(), Path(link).string()}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(Path(link))) << link;
  }
  EXPECT_EQ(ReadBytes(Path("real/old.mjpeg")), Concatenated(s.zoomed));
  EXPECT_EQ(ReadBytes(Path("real/new.mjpeg")), Concatenated(s.zoomed));
  EXPECT_EQ(fs::status(Path("real/old.mjpeg")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(EntriesBesides({"in.bin", "real", "to-old", "to-to-old", "to-new"}), std::vector<std::string>{});
  std::vector<std::string> real;
  for (const auto& entry : fs::directory_iterator(Path("real"))) real.push_back(entry.path().filename());
  std::sort(real.begin(), real.end());
  EXPECT_EQ(real, (std::vector<std::string>{"new.mjpeg", "old.mjpeg"}));
}

// When the reader of standard output goes away the tool ends by SIGPIPE, as
// programs in a pipeline do; with SIGPIPE ignored it says "Broken pipe" and
// exits 6. Either way the --yuy2-out file never appears.
TEST_F(JpegzoomTool, BrokenPipe) {
  const Stream s = RawYuy2(3);
  WriteBytes(Path("in.bin"), s.input);
  for (const bool ignored : {false, true}) {
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    close(out[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const fs::path err = Path(".stderr");
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = Spawn(Tool(With(s.args, {"--yuy2-out", Path("z.yuy2").string(), Path("in.bin").string(), "-"})),
                            &actions, ignored);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    const int code = WaitForExit(pid);
    if (ignored) {
      EXPECT_EQ(code, 6);
      EXPECT_EQ(ReadText(err), "jpegzoom: standard output: cannot write: Broken pipe\n");
    } else {
      EXPECT_EQ(code, 128 + SIGPIPE);
      EXPECT_EQ(ReadText(err), "");
    }
    fs::remove(err);
    EXPECT_EQ(EntriesBesides({"in.bin"}), std::vector<std::string>{}) << ignored;
  }
}

// One file per frame, named by a pattern with %0Nd or %d and %% for a %; a
// frame file is a whole JPEG as soon as it appears.
TEST_F(JpegzoomTool, PatternWritesOneFilePerFrame) {
  const Stream s = MotionJpeg(3);
  WriteBytes(Path("in.bin"), s.input);
  ASSERT_EQ(Run(With(s.args, {Path("in.bin").string(), Path("f-%03d.jpg").string()})).exitCode, 0);
  ASSERT_EQ(Run(With(s.args, {Path("in.bin").string(), Path("100%%-%d.jpg").string()})).exitCode, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ReadBytes(Path("f-00" + std::to_string(i + 1) + ".jpg")), s.zoomed[i]) << i;
    EXPECT_EQ(ReadBytes(Path("100%-" + std::to_string(i + 1) + ".jpg")), s.zoomed[i]) << i;
  }
  EXPECT_EQ(EntriesBesides({"in.bin", "f-001.jpg", "f-002.jpg", "f-003.jpg", "100%-1.jpg", "100%-2.jpg",
                            "100%-3.jpg"}),
            std::vector<std::string>{});
}

// --yuy2-out takes a pattern too: one zoomed frame per file.
TEST_F(JpegzoomTool, PatternForTheZoomedFrames) {
  const Stream s = RawYuy2(2);
  WriteBytes(Path("in.bin"), s.input);
  const RunResult result = Run(With(s.args, {"--yuy2-out", Path("z-%d.yuy2").string(), Path("in.bin").string(),
                                             Path("out.mjpeg").string()}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ReadBytes(Path("z-" + std::to_string(i + 1) + ".yuy2")), ZoomWithLibrary(s.frames[i], 16, 32, 16).frame);
  }
  EXPECT_EQ(ReadBytes(Path("out.mjpeg")), Concatenated(s.zoomed));
  EXPECT_EQ(EntriesBesides({"in.bin", "z-1.yuy2", "z-2.yuy2", "out.mjpeg"}), std::vector<std::string>{});
}

// Several INPUTs go into a directory under their own names, and so does one
// INPUT when OUTPUT is a directory.
TEST_F(JpegzoomTool, SeveralInputsIntoADirectory) {
  const Stream a = MotionJpeg(1, 32, 16), b = MotionJpeg(2, 16, 8);
  fs::create_directory(Path("in"));
  fs::create_directory(Path("out"));
  WriteBytes(Path("in/a.jpg"), a.input);
  WriteBytes(Path("in/b.mjpeg"), b.input);
  const RunResult both = Run({"--zoom", "2", Path("in/a.jpg").string(), Path("in/b.mjpeg").string(), Path("out").string()});
  EXPECT_EQ(both.exitCode, 0) << both.err;
  EXPECT_EQ(ReadBytes(Path("out/a.jpg")), Concatenated(a.zoomed));
  EXPECT_EQ(ReadBytes(Path("out/b.mjpeg")), Concatenated(b.zoomed));
  fs::remove(Path("out/a.jpg"));
  const RunResult one = Run({"--zoom", "2", Path("in/a.jpg").string(), Path("out").string()});
  EXPECT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(ReadBytes(Path("out/a.jpg")), Concatenated(a.zoomed));
}

// Into a directory, a file's name is its output's name, whatever '%' it holds
// (and so is the directory's); only a pattern's name makes an output pattern.
TEST_F(JpegzoomTool, PercentSignsIntoADirectoryKeepTheirMeaning) {
  fs::create_directory(Path("in"));
  fs::create_directory(Path("out%d"));
  struct Named {
    const char* input;   // as given
    const char* file;    // in in/
    const char* output;  // in out%d/
  };
  const Named named[] = {
      {"100%.jpg", "100%.jpg", "100%.jpg"},
      // A name that exists as a file is that file, pattern-like or not.
      {"a%d.jpg", "a%d.jpg", "a%d.jpg"},
      {"x%%y.jpg", "x%%y.jpg", "x%%y.jpg"},
      // %% alone names the file with a %.
      {"50%%.jpg", "50%.jpg", "50%.jpg"},
      {"p-%d.jpg", "p-1.jpg", "p-1.jpg"},
      {"p-%d.jpg", "p-2.jpg", "p-2.jpg"},
  };
  std::map<std::string, Bytes> zoomed;
  for (uint32_t seed = 0; const Named& n : named) {
    const Bytes jpeg = LibraryJpeg(32, 16, 40 + seed++);
    WriteBytes(Path("in") / n.file, jpeg);
    zoomed[n.output] = ZoomJpegWithLibrary(jpeg, 16, 32, 16);
  }
  // Were a%d.jpg read as a pattern into out%d/, these would be its frames.
  WriteBytes(Path("in/a1.jpg"), LibraryJpeg(32, 16, 99));
  std::vector<std::string> args = {"--zoom", "2"};
  for (const char* input : {"100%.jpg", "a%d.jpg", "x%%y.jpg", "50%%.jpg", "p-%d.jpg"}) {
    args.push_back((Path("in") / input).string());
  }
  args.push_back(Path("out%d").string());
  const RunResult result = Run(args);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::map<std::string, Bytes> written;
  for (const auto& entry : fs::directory_iterator(Path("out%d"))) {
    written[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  EXPECT_EQ(written, zoomed);
  for (const auto& [name, jpeg] : written) {
    const DecodedJpeg decoded = DecodeJpeg(jpeg);
    EXPECT_TRUE(decoded.ok) << name;
    EXPECT_EQ(decoded.width, 32) << name;
    EXPECT_EQ(decoded.height, 16) << name;
  }
  EXPECT_EQ(EntriesBesides({"in", "out%d"}), std::vector<std::string>{});
}

// An output whose %% names an input file is that file: refused, the input kept.
TEST_F(JpegzoomTool, OutputNamingAnInputThroughPercentSignsIsRefused) {
  fs::create_directory(Path("in"));
  const Bytes jpeg = LibraryJpeg(32, 16, 7);
  WriteBytes(Path("in/100%.jpg"), jpeg);
  const std::string input = Path("in/100%.jpg").string();
  for (const std::string& output : {Path("in").string(), Path("in/100%%.jpg").string()}) {
    const RunResult result = Run({"--zoom", "2", input, output});
    EXPECT_EQ(result.exitCode, 2) << output;
    EXPECT_EQ(result.err, "jpegzoom: OUTPUT " + input + " is the same file as INPUT " + input + "; nothing written\n")
        << output;
    EXPECT_EQ(ReadBytes(Path("in/100%.jpg")), jpeg) << output;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("in")), fs::directory_iterator()), 1) << "a leftover in in/";
}

struct InputPatternCase {
  const char* name;
  const char* pattern;
  std::vector<int> present;   // the numbers that have a file
  std::vector<std::string> args;
  std::vector<int> read;      // the numbers whose frames are to come out, in order
};

void PrintTo(const InputPatternCase& c, std::ostream* out) { *out << c.name; }

class JpegzoomInputPatterns : public JpegzoomTool, public ::testing::WithParamInterface<InputPatternCase> {};

// Files named by a pattern are read in number order, from the start number
// to the first gap, each file's frames (a JPEG or a Motion-JPEG stream) in
// turn, and every output frame is the region export's for its input frame.
TEST_P(JpegzoomInputPatterns, ReadsFromTheStartToTheFirstGap) {
  const InputPatternCase& c = GetParam();
  auto name = [&c](int number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, c.pattern, number);
    return std::string(buffer);
  };
  std::map<int, std::vector<Bytes>> frames;
  for (const int number : c.present) {
    // Every third file holds two frames.
    const int count = number % 3 == 2 ? 2 : 1;
    for (int i = 0; i < count; ++i) frames[number].push_back(LibraryJpeg(32, 16, 100 + 2 * number + i));
    WriteBytes(Path(name(number)), Concatenated(frames[number]));
  }
  std::vector<std::string> args = With(c.args, {"--zoom", "2", "--left", "6", "--top", "4"});
  args.push_back(Path(c.pattern).string());
  args.push_back(Path("out.mjpeg").string());
  const RunResult result = Run(args);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::vector<Bytes> expected;
  for (const int number : c.read) {
    for (const Bytes& frame : frames[number]) {
      expected.push_back(ZoomRegionWithLibrary({}, frame, {6, 4, 16}, 32, 16).jpeg);
    }
  }
  EXPECT_EQ(OutputFrames(ReadBytes(Path("out.mjpeg")), 32, 16), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegzoomInputPatterns,
    ::testing::Values(
        InputPatternCase{"FromOneWithoutZero", "in-%03d.jpg", {1, 2, 3}, {}, {1, 2, 3}},
        InputPatternCase{"FromZeroWhenThere", "in-%03d.jpg", {0, 1, 2}, {}, {0, 1, 2}},
        InputPatternCase{"UpToTheFirstGap", "in-%03d.jpg", {1, 2, 4, 5}, {}, {1, 2}},
        InputPatternCase{"FromTheStartNumber", "in-%03d.jpg", {1, 2, 3, 4}, {"--start-number", "3"}, {3, 4}},
        InputPatternCase{"StartNumberZero", "in-%03d.jpg", {0, 1}, {"--start-number=0"}, {0, 1}},
        InputPatternCase{"UnpaddedPastNine", "f%d.jpg", {8, 9, 10, 11}, {"--start-number", "8"}, {8, 9, 10, 11}},
        InputPatternCase{"PercentSign", "100%%-%d.jpg", {1, 2}, {}, {1, 2}}),
    [](const ::testing::TestParamInfo<InputPatternCase>& info) { return std::string(info.param.name); });

// Raw frames by pattern, a file holding one frame or several, with their
// zoomed frames; a file that does not hold whole frames stops the run.
TEST_F(JpegzoomTool, InputPatternOfRawFrames) {
  const std::vector<Bytes> frames = {PatternYuy2(16, 8, 1), PatternYuy2(16, 8, 2), PatternYuy2(16, 8, 3)};
  WriteBytes(Path("raw-1.yuy2"), frames[0]);
  WriteBytes(Path("raw-2.yuy2"), Concatenated({frames[1], frames[2]}));
  const RunResult result = Run({"--size", "16x8", "--crop-width", "8", "--center", "--yuy2-out",
                                Path("z.yuy2").string(), Path("raw-%d.yuy2").string(), Path("o.mjpeg").string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::vector<Bytes> jpegs, zoomed;
  for (const Bytes& frame : frames) {
    const auto expected = ZoomRegionWithLibrary(frame, {}, {4, 2, 8}, 16, 8);
    jpegs.push_back(expected.jpeg);
    zoomed.push_back(expected.frame);
  }
  EXPECT_EQ(ReadBytes(Path("o.mjpeg")), Concatenated(jpegs));
  EXPECT_EQ(ReadBytes(Path("z.yuy2")), Concatenated(zoomed));

  WriteBytes(Path("raw-3.yuy2"), Bytes(100, 0));
  const RunResult cut = Run({"--size", "16x8", "--zoom", "2", Path("raw-%d.yuy2").string(), Path("p.mjpeg").string()});
  EXPECT_EQ(cut.exitCode, 4);
  EXPECT_NE(cut.err.find(Path("raw-3.yuy2").string() + ": 100 bytes is not a whole number of 16x8 YUY2 frames"),
            std::string::npos)
      << cut.err;
  EXPECT_FALSE(fs::exists(Path("p.mjpeg")));
}

// Messages about a file of a pattern name that file; a name that is an
// existing file is that file, '%' or not.
TEST_F(JpegzoomTool, InputPatternFilesAreNamedAndLiteralNamesWin) {
  WriteBytes(Path("in-1.jpg"), LibraryJpeg(32, 16, 1));
  WriteBytes(Path("in-2.jpg"), Bytes{1, 2, 3});
  const RunResult bad = Run({"--zoom", "2", Path("in-%d.jpg").string(), Path("o.mjpeg").string()});
  EXPECT_EQ(bad.exitCode, 4);
  EXPECT_EQ(bad.err, "jpegzoom: " + Path("in-2.jpg").string() +
                         ": not a JPEG (no start-of-image marker); raw YUY2 needs --size WxH\n");
  const Bytes literal = LibraryJpeg(32, 16, 9);
  WriteBytes(Path("in-%d.jpg"), literal);
  const RunResult taken = Run({"--zoom", "2", Path("in-%d.jpg").string(), Path("o.mjpeg").string()});
  ASSERT_EQ(taken.exitCode, 0) << taken.err;
  EXPECT_EQ(ReadBytes(Path("o.mjpeg")), ZoomJpegWithLibrary(literal, 16, 32, 16));
  // %% alone is a %, as in output names.
  WriteBytes(Path("50%.jpg"), literal);
  const RunResult percent = Run({"--zoom", "2", Path("50%%.jpg").string(), Path("p.jpg").string()});
  ASSERT_EQ(percent.exitCode, 0) << percent.err;
  EXPECT_EQ(ReadBytes(Path("p.jpg")), ZoomJpegWithLibrary(literal, 16, 32, 16));
}

// Every file of an input pattern counts as INPUT for the overlap check: an
// OUTPUT, a --yuy2-out or a frame file of an output pattern that is one of
// them is refused before a byte is written, and the inputs stay as they were.
TEST_F(JpegzoomTool, NoOutputMayBeAFileOfTheInputPattern) {
  const std::vector<Bytes> inputs = {PatternYuy2(16, 8, 1), PatternYuy2(16, 8, 2), PatternYuy2(16, 8, 3)};
  for (int i = 0; i < 3; ++i) WriteBytes(Path("in-" + std::to_string(i) + ".yuy2"), inputs[i]);
  fs::create_symlink("in-2.yuy2", Path("link.yuy2"));
  const std::string pattern = Path("in-%d.yuy2").string();
  const std::vector<std::vector<std::string>> refused = {
      {pattern, Path("in-1.yuy2").string()},
      {pattern, Path("link.yuy2").string()},
      {"--yuy2-out", Path("in-2.yuy2").string(), pattern, Path("o.mjpeg").string()},
      // Frame 1 of OUTPUT would be in-1.yuy2, the second input file.
      {pattern, pattern},
      {"--yuy2-out", pattern, pattern, Path("o.mjpeg").string()},
  };
  for (const std::vector<std::string>& files : refused) {
    std::vector<std::string> args = {"--size", "16x8", "--zoom", "2"};
    args.insert(args.end(), files.begin(), files.end());
    const RunResult result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << files.back() << ": " << result.err;
    EXPECT_NE(result.err.find("is the same file as INPUT"), std::string::npos) << result.err;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadBytes(Path("in-" + std::to_string(i) + ".yuy2")), inputs[i]);
    EXPECT_EQ(EntriesBesides({"in-0.yuy2", "in-1.yuy2", "in-2.yuy2", "link.yuy2"}), std::vector<std::string>{});
  }
}

// A shell pipeline as a user types it: ffmpeg writes numbered JPEGs, the tool
// reads them by pattern into a pipe, ffprobe counts what arrives. The frames
// that went through the pipe are the region export's for a centred window.
TEST_F(JpegzoomTool, InputPatternInAShellPipeline) {
  ASSERT_STRNE(FFMPEG_PROGRAM, "") << "ffmpeg is not installed (scripts/install-deps.sh installs it)";
  ASSERT_STRNE(FFPROBE_PROGRAM, "") << "ffprobe is not installed (scripts/install-deps.sh installs it)";
  const std::string script = std::string("cd \"$1\" && '") + FFMPEG_PROGRAM +
                             "' -nostdin -v error -f lavfi -i testsrc2=size=96x64:rate=25 -frames:v 4 "
                             "cam-%03d.jpg && '" + JPEGZOOM_CLI + "' --zoom 2 --center cam-%03d.jpg - | "
                             "tee zoomed.mjpeg | '" + FFPROBE_PROGRAM +
                             "' -v error -f mjpeg -i - -count_frames -select_streams v:0 "
                             "-show_entries stream=width,height,nb_read_frames -of csv=p=0";
  const PipelineResult probed = RunPipeline({{"/bin/sh", {"-c", script, "sh", dir_.string()}}}, {});
  ASSERT_EQ(probed.exits[0].code, 0) << probed.errs[0];
  EXPECT_EQ(std::string(probed.out.begin(), probed.out.end()), "96,64,4\n");
  std::vector<Bytes> expected;
  for (int i = 1; i <= 4; ++i) {
    const Bytes input = ReadBytes(Path("cam-00" + std::to_string(i) + ".jpg"));
    expected.push_back(ZoomRegionWithLibrary({}, input, {24, 16, 48}, 96, 64).jpeg);
  }
  EXPECT_EQ(OutputFrames(ReadBytes(Path("zoomed.mjpeg")), 96, 64), expected);
}

// ffmpeg's test pattern, as Motion-JPEG or as raw yuyv422, through
// `jpegzoom - -` into ffprobe: every frame comes out, at its size, and each is
// what the library makes of the frame ffmpeg sent.
struct FfmpegSource {
  const char* name;
  std::vector<std::string> format;  // ffmpeg's output options
  std::vector<std::string> zoom;    // the tool's options
};

void PrintTo(const FfmpegSource& s, std::ostream* out) { *out << s.name; }

class JpegzoomWithFfmpeg : public JpegzoomTool, public ::testing::WithParamInterface<FfmpegSource> {};

TEST_P(JpegzoomWithFfmpeg, FramesSurviveThePipeline) {
  ASSERT_STRNE(FFMPEG_PROGRAM, "") << "ffmpeg is not installed (scripts/install-deps.sh installs it)";
  ASSERT_STRNE(FFPROBE_PROGRAM, "") << "ffprobe is not installed (scripts/install-deps.sh installs it)";
  constexpr int kFrames = 12;
  const FfmpegSource& source = GetParam();
  std::vector<std::string> generate = {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                       "testsrc2=size=320x240:rate=25", "-frames:v", std::to_string(kFrames)};
  generate.insert(generate.end(), source.format.begin(), source.format.end());
  generate.push_back("-");
  const Command ffmpeg{FFMPEG_PROGRAM, generate};
  const Command tool = Tool(With(source.zoom, {"-", "-"}));
  const Command ffprobe{FFPROBE_PROGRAM,
                        {"-v", "error", "-f", "mjpeg", "-i", "-", "-count_frames", "-select_streams", "v:0",
                         "-show_entries", "stream=width,height,nb_read_frames", "-of", "csv=p=0"}};
  const PipelineResult probed = RunPipeline({ffmpeg, tool, ffprobe}, {});
  for (size_t i = 0; i < probed.exits.size(); ++i) EXPECT_EQ(probed.exits[i].code, 0) << i << ": " << probed.errs[i];
  EXPECT_EQ(std::string(probed.out.begin(), probed.out.end()), "320,240," + std::to_string(kFrames) + "\n");

  const PipelineResult sent = RunPipeline({ffmpeg}, {});
  const PipelineResult zoomed = RunPipeline({tool}, sent.out);
  EXPECT_EQ(zoomed.exits[0].code, 0) << zoomed.errs[0];
  std::vector<Bytes> expected;
  if (source.format[1] == "mjpeg") {
    for (const JpegFrame& frame : SplitJpegStream(sent.out)) {
      const Bytes bytes(sent.out.begin() + static_cast<std::ptrdiff_t>(frame.offset),
                        sent.out.begin() + static_cast<std::ptrdiff_t>(frame.offset + frame.length));
      expected.push_back(ZoomJpegWithLibrary(bytes, 160, 320, 240));
    }
  } else {
    const size_t frameBytes = 2 * 320 * 240;
    for (size_t at = 0; at + frameBytes <= sent.out.size(); at += frameBytes) {
      const Bytes frame(sent.out.begin() + static_cast<std::ptrdiff_t>(at),
                        sent.out.begin() + static_cast<std::ptrdiff_t>(at + frameBytes));
      expected.push_back(ZoomWithLibrary(frame, 160, 320, 240).jpeg);
    }
  }
  ASSERT_EQ(expected.size(), static_cast<size_t>(kFrames));
  EXPECT_EQ(OutputFrames(zoomed.out, 320, 240), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, JpegzoomWithFfmpeg,
    ::testing::Values(FfmpegSource{"MotionJpeg", {"-f", "mjpeg"}, {"--zoom", "2"}},
                      FfmpegSource{"RawYuyv422", {"-f", "rawvideo", "-pix_fmt", "yuyv422"},
                                   {"--size", "320x240", "--zoom", "2"}}),
    [](const ::testing::TestParamInfo<FfmpegSource>& info) { return std::string(info.param.name); });

// FFmpeg's own log: its errors normally, nothing with -q, its warnings and
// notes too with -v. A JPEG cut short makes the decoder complain.
TEST_F(JpegzoomTool, FfmpegLogFollowsQuietAndVerbose) {
  Bytes cut = LibraryJpeg(64, 64, 5);
  cut.resize(cut.size() / 2);
  WriteBytes(Path("cut.jpg"), cut);
  auto logOf = [&](const char* verbosity) {
    std::vector<std::string> args = {"--zoom", "2", Path("cut.jpg").string(), Path("o.jpg").string()};
    if (*verbosity != '\0') args.insert(args.begin(), verbosity);
    const RunResult result = Run(args);
    EXPECT_EQ(result.exitCode, 0) << verbosity << result.err;
    return result.err;
  };
  const std::string quiet = logOf("-q"), normal = logOf(""), verbose = logOf("-v");
  EXPECT_EQ(quiet, "");
  EXPECT_NE(normal.find("[mjpeg @"), std::string::npos) << normal;
  EXPECT_GT(verbose.size(), normal.size()) << verbose;
  // Every line the normal level shows, the verbose one shows too (the
  // addresses in them aside).
  auto withoutAddresses = [](std::string text) { return std::regex_replace(text, std::regex("0x[0-9a-f]+"), "@"); };
  std::string verboseLines = withoutAddresses(verbose);
  size_t at = 0;
  const std::string normalLines = withoutAddresses(normal);
  while (at < normalLines.size()) {
    const size_t end = normalLines.find('\n', at);
    const std::string line = normalLines.substr(at, end - at);
    EXPECT_NE(verboseLines.find(line), std::string::npos) << line;
    at = end == std::string::npos ? normalLines.size() : end + 1;
  }
}

// Camera YUYV in limited range is expanded to full range, in the JPEG and in
// the --yuy2-out frames, exactly as the library's option does it; a JPEG's
// decoded picture likewise.
TEST_F(JpegzoomTool, LimitedRangeInputIsExpanded) {
  const Bytes frame = PatternYuy2(32, 16, 7);
  const Bytes jpeg = LibraryJpeg(32, 16, 8);
  WriteBytes(Path("in.yuy2"), frame);
  WriteBytes(Path("in.jpg"), jpeg);
  const RunResult raw = Run({"--size", "32x16", "--zoom", "2", "--input-range", "limited", "--yuy2-out",
                             Path("z.yuy2").string(), Path("in.yuy2").string(), Path("raw.jpg").string()});
  EXPECT_EQ(raw.exitCode, 0) << raw.err;
  const auto expected = ZoomLimitedRangeWithLibrary(frame, {}, 16, 32, 16);
  ASSERT_FALSE(expected.jpeg.empty());
  EXPECT_EQ(ReadBytes(Path("raw.jpg")), expected.jpeg);
  EXPECT_EQ(ReadBytes(Path("z.yuy2")), expected.frame);
  EXPECT_NE(expected.jpeg, ZoomWithLibrary(frame, 16, 32, 16).jpeg);
  const RunResult decoded =
      Run({"--zoom=2", "--input-range=limited", Path("in.jpg").string(), Path("decoded.jpg").string()});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
  const Bytes expectedJpeg = ZoomLimitedRangeWithLibrary({}, jpeg, 16, 32, 16).jpeg;
  EXPECT_EQ(ReadBytes(Path("decoded.jpg")), expectedJpeg);
  EXPECT_NE(expectedJpeg, ZoomJpegWithLibrary(jpeg, 16, 32, 16));
  // full is the default.
  ASSERT_EQ(Run({"--zoom", "2", "--input-range", "full", Path("in.jpg").string(), Path("full.jpg").string()}).exitCode, 0);
  EXPECT_EQ(ReadBytes(Path("full.jpg")), ZoomJpegWithLibrary(jpeg, 16, 32, 16));
}

}  // namespace
}  // namespace jpegzoom::cli
