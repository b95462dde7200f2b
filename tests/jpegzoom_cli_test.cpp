// Drives the built jpegzoom binary (path from CMake) the way a user does and
// checks its files, messages and exit codes against the library's own calls.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jpeg_stream.h"
#include "library_output.h"

extern char** environ;

namespace jpegzoom::cli {
namespace {

namespace fs = std::filesystem;
using jpegzoom::testing::Bytes;
using jpegzoom::testing::Concatenated;
using jpegzoom::testing::LibraryJpeg;
using jpegzoom::testing::PatternYuy2;
using jpegzoom::testing::ZoomJpegWithLibrary;
using jpegzoom::testing::ZoomWithLibrary;

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes ReadBytes(const fs::path& path) {
  const std::string text = ReadText(path);
  return Bytes(text.begin(), text.end());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class JpegzoomTool : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "jpegzoom-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  // Runs the tool with stdout and stderr in files.
  RunResult Run(const std::vector<std::string>& args) {
    const fs::path outPath = Path(".stdout"), errPath = Path(".stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    RunResult result;
    result.exitCode = Spawn(args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadText(outPath);
    result.err = ReadText(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return result;
  }

  // Runs the tool with stderr on a terminal and returns what it showed there.
  std::string RunWithTerminalStderr(const std::vector<std::string>& args) {
    int master = -1, slave = -1;
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    posix_spawn_file_actions_addclose(&actions, master);
    const pid_t pid = SpawnOnly(args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(slave);
    std::string shown;
    char chunk[4096];
    ssize_t got;
    while ((got = read(master, chunk, sizeof chunk)) > 0) shown.append(chunk, static_cast<size_t>(got));
    close(master);  // read fails with EIO once the child closed its side
    EXPECT_EQ(WaitForExit(pid), 0) << shown;
    return shown;
  }

  // Every entry of the directory except the given names: leftovers of a run.
  std::vector<std::string> EntriesBesides(const std::vector<std::string>& expected) const {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
    }
    return others;
  }

 protected:
  pid_t SpawnOnly(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
    std::vector<std::string> argv = {JPEGZOOM_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    // Signals the test runner ignores are not the tool's to inherit.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, JPEGZOOM_CLI, actions, &attributes, pointers.data(), environ), 0);
    posix_spawnattr_destroy(&attributes);
    return pid;
  }

 private:
  int Spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
    return WaitForExit(SpawnOnly(args, actions));
  }

  fs::path dir_;
};

// Splits the tool's output and checks that every frame is a whole JPEG of the size.
std::vector<Bytes> OutputFrames(const Bytes& stream, int32_t width, int32_t height) {
  std::vector<Bytes> frames;
  for (const JpegFrame& frame : SplitJpegStream(stream)) {
    const Bytes bytes(stream.begin() + static_cast<std::ptrdiff_t>(frame.offset),
                      stream.begin() + static_cast<std::ptrdiff_t>(frame.offset + frame.length));
    EXPECT_TRUE(frame.hasFrameHeader);
    EXPECT_EQ(frame.width, width);
    EXPECT_EQ(frame.height, height);
    EXPECT_GE(bytes.size(), 4u);
    if (bytes.size() >= 4) {
      EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
      EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
    }
    frames.push_back(bytes);
  }
  return frames;
}

TEST_F(JpegzoomTool, HelpAndVersion) {
  for (const char* flag : {"--help", "-h"}) {
    const RunResult help = Run({flag});
    EXPECT_EQ(help.exitCode, 0) << flag;
    EXPECT_NE(help.out.find("Usage: jpegzoom [options] INPUT OUTPUT"), std::string::npos) << flag;
    EXPECT_NE(help.out.find("--crop-width"), std::string::npos) << flag;
    EXPECT_EQ(help.err, "") << flag;
  }
  for (const char* flag : {"--version", "-V"}) {
    const RunResult version = Run({flag});
    EXPECT_EQ(version.exitCode, 0) << flag;
    EXPECT_EQ(version.out, "jpegzoom 1.0.0.2\n") << flag;
  }
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class JpegzoomErrors : public JpegzoomTool, public ::testing::WithParamInterface<ErrorCase> {};

// Each case runs in a directory holding a.jpg (32x16), odd.yuy2 (100 bytes),
// empty.yuy2, two.yuy2 (two 8x8 frames), noise.bin (no SOI), soi.bin (SOI
// then garbage), mixed.mjpeg (32x16 then 16x16) and odd-width.jpg (SOF 7x8).
TEST_P(JpegzoomErrors, OneLineMessageAndExitCode) {
  WriteBytes(Path("a.jpg"), LibraryJpeg(32, 16, 1));
  WriteBytes(Path("odd.yuy2"), Bytes(100, 0x80));
  WriteBytes(Path("empty.yuy2"), Bytes{});
  WriteBytes(Path("two.yuy2"), PatternYuy2(8, 16, 3));
  WriteBytes(Path("noise.bin"), Bytes{0x12, 0x34, 0x56, 0x78, 0x9A});
  WriteBytes(Path("soi.bin"), Bytes{0xFF, 0xD8, 0x12, 0x34, 0x56});
  WriteBytes(Path("mixed.mjpeg"), Concatenated({LibraryJpeg(32, 16, 1), LibraryJpeg(16, 16, 2)}));
  Bytes oddWidth = LibraryJpeg(8, 8, 4);
  for (size_t i = 0; i + 8 < oddWidth.size(); ++i) {
    if (oddWidth[i] == 0xFF && oddWidth[i + 1] == 0xC0) oddWidth[i + 8] = 7;  // SOF width
  }
  WriteBytes(Path("odd-width.jpg"), oddWidth);
  fs::create_directory(Path("outdir"));

  const ErrorCase& c = GetParam();
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(arg.starts_with("@") ? Path(arg.substr(1)).string() : arg);
  const RunResult result = Run(args);
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  EXPECT_TRUE(result.err.starts_with("jpegzoom: ")) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(EntriesBesides({"a.jpg", "odd.yuy2", "empty.yuy2", "two.yuy2", "noise.bin", "soi.bin",
                            "mixed.mjpeg", "odd-width.jpg", "outdir", ".stdout", ".stderr"}),
            std::vector<std::string>{});
  EXPECT_TRUE(fs::is_empty(Path("outdir")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegzoomErrors,
    ::testing::Values(
        ErrorCase{"NoArguments", {}, 2, "needs an INPUT and an OUTPUT file"},
        ErrorCase{"UnknownOption", {"--zoon", "2", "@a.jpg", "@o.jpg"}, 2, "unknown option '--zoon'"},
        ErrorCase{"ThreeFiles", {"--zoom", "2", "@a.jpg", "@o.jpg", "@p.jpg"}, 2, "too many file names"},
        ErrorCase{"NoZoom", {"@a.jpg", "@o.jpg"}, 2, "exactly one of --crop-width and --zoom"},
        ErrorCase{"BothZooms", {"--zoom", "2", "--crop-width", "8", "@a.jpg", "@o.jpg"}, 2,
                  "exactly one of --crop-width and --zoom"},
        ErrorCase{"ZoomBelowOne", {"--zoom", "0.99", "@a.jpg", "@o.jpg"}, 2, "at least 1, got '0.99'"},
        ErrorCase{"ZoomNotANumber", {"--zoom=2x", "@a.jpg", "@o.jpg"}, 2, "at least 1, got '2x'"},
        ErrorCase{"ZoomNan", {"--zoom", "nan", "@a.jpg", "@o.jpg"}, 2, "at least 1"},
        ErrorCase{"ValueMissing", {"@a.jpg", "@o.jpg", "--zoom"}, 2, "--zoom needs a value"},
        ErrorCase{"CropWidthNotANumber", {"--crop-width", "8.5", "@a.jpg", "@o.jpg"}, 2,
                  "--crop-width is not a whole number"},
        ErrorCase{"CropWidthAboveWidth", {"--crop-width", "33", "@a.jpg", "@o.jpg"}, 2,
                  "--crop-width 33 lies outside 0..32"},
        ErrorCase{"CropWidthNegative", {"--crop-width", "-1", "@a.jpg", "@o.jpg"}, 2, "lies outside 0..32"},
        ErrorCase{"SizeWithoutX", {"--size", "640", "--zoom", "2", "@a.jpg", "@o.jpg"}, 2, "--size takes WxH"},
        ErrorCase{"SizeZero", {"--size", "0x8", "--zoom", "2", "@a.jpg", "@o.jpg"}, 2, "positive width and height"},
        ErrorCase{"UnknownFormat", {"--format", "png", "--zoom", "2", "@a.jpg", "@o.jpg"}, 2,
                  "--format takes auto, jpeg or yuy2"},
        ErrorCase{"FlagWithValue", {"--quiet=yes", "--zoom", "2", "@a.jpg", "@o.jpg"}, 2, "--quiet takes no value"},
        ErrorCase{"Yuy2OutFromJpeg", {"--zoom", "2", "--yuy2-out", "@o.yuy2", "@a.jpg", "@o.jpg"}, 2,
                  "--yuy2-out needs YUY2 input"},
        ErrorCase{"Yuy2WithoutSize", {"--format", "yuy2", "--zoom", "2", "@two.yuy2", "@o.jpg"}, 2,
                  "raw YUY2 input needs --size WxH"},
        ErrorCase{"MissingInput", {"--zoom", "2", "@missing.jpg", "@o.jpg"}, 3,
                  "missing.jpg: cannot open: No such file or directory"},
        ErrorCase{"InputIsDirectory", {"--zoom", "2", "@outdir", "@o.jpg"}, 3, "outdir: cannot read: Is a directory"},
        ErrorCase{"RawNotWholeFrames", {"--size", "8x8", "--zoom", "2", "@odd.yuy2", "@o.jpg"}, 4,
                  "odd.yuy2: 100 bytes is not a whole number of 8x8 YUY2 frames (128 bytes each)"},
        ErrorCase{"RawEmpty", {"--size", "8x8", "--zoom", "2", "@empty.yuy2", "@o.jpg"}, 4,
                  "0 bytes is not a whole number of 8x8 YUY2 frames"},
        ErrorCase{"NoSoi", {"--zoom", "2", "@noise.bin", "@o.jpg"}, 4,
                  "noise.bin: not a JPEG (no start-of-image marker); raw YUY2 needs --size WxH"},
        ErrorCase{"NoSoiGivenAsJpeg", {"--format", "jpeg", "--size", "8x8", "--zoom", "2", "@noise.bin", "@o.jpg"},
                  4, "noise.bin: not a JPEG (no start-of-image marker): the library would return a black picture"},
        ErrorCase{"NoFrameHeader", {"--zoom", "2", "@soi.bin", "@o.jpg"}, 4,
                  "soi.bin: not a JPEG (it has no frame header)"},
        ErrorCase{"NoFrameHeaderEvenWithSize", {"--size", "16x16", "--zoom", "2", "@soi.bin", "@o.jpg"}, 4,
                  "--allow-undecodable accepts that"},
        ErrorCase{"UndecodableAllowedButNoSize", {"--allow-undecodable", "--zoom", "2", "@soi.bin", "@o.jpg"}, 4,
                  "no frame size in the JPEG; give --size WxH"},
        ErrorCase{"FrameSizeChanges", {"--zoom", "2", "@mixed.mjpeg", "@o.mjpeg"}, 4,
                  "frame 2 is 16x16, frame 1 is 32x16"},
        ErrorCase{"OddRawWidth", {"--size", "7x8", "--zoom", "2", "@odd.yuy2", "@o.jpg"}, 5,
                  "7x8: frame size not supported by the library"},
        ErrorCase{"RawTooWide", {"--size", "65536x2", "--zoom", "2", "@odd.yuy2", "@o.jpg"}, 5,
                  "65536x2: frame size not supported"},
        ErrorCase{"OddJpegWidth", {"--zoom", "2", "@odd-width.jpg", "@o.jpg"}, 5, "7x8: frame size not supported"},
        ErrorCase{"OutputDirectoryMissing", {"--zoom", "2", "@a.jpg", "@nowhere/o.jpg"}, 6,
                  "nowhere/o.jpg: cannot create: No such file or directory"},
        ErrorCase{"OutputIsDirectory", {"--zoom", "2", "@a.jpg", "@outdir"}, 6, "outdir: cannot write: Is a directory"},
        // The JPEG's temporary file exists when the second output fails: it must go too.
        ErrorCase{"SecondOutputFails",
                  {"--size", "8x8", "--zoom", "2", "--yuy2-out", "@nowhere/o.yuy2", "@two.yuy2", "@o.mjpeg"}, 6,
                  "nowhere/o.yuy2: cannot create"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST_F(JpegzoomTool, FailedRunLeavesAnExistingOutputAlone) {
  WriteBytes(Path("old.jpg"), Bytes{'o', 'l', 'd'});
  WriteBytes(Path("two.yuy2"), PatternYuy2(8, 16, 3));
  const RunResult result = Run({"--size", "8x8", "--zoom", "2", "--yuy2-out",
                                Path("nowhere/o.yuy2").string(), Path("two.yuy2").string(),
                                Path("old.jpg").string()});
  EXPECT_EQ(result.exitCode, 6);
  EXPECT_EQ(ReadBytes(Path("old.jpg")), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(EntriesBesides({"old.jpg", "two.yuy2"}), std::vector<std::string>{});
}

TEST_F(JpegzoomTool, UndecodableJpegAllowedGivesAPictureOfTheGivenSize) {
  const Bytes garbage = {0xFF, 0xD8, 0x12, 0x34, 0x56};
  WriteBytes(Path("soi.bin"), garbage);
  const RunResult result = Run({"--allow-undecodable", "--size", "16x8", "--zoom", "2",
                                Path("soi.bin").string(), Path("o.jpg").string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // The decoder may log its complaint through FFmpeg's own log; the tool adds none.
  EXPECT_EQ(result.err.find("jpegzoom:"), std::string::npos) << result.err;
  const Bytes output = ReadBytes(Path("o.jpg"));
  ASSERT_EQ(OutputFrames(output, 16, 8).size(), 1u);
  EXPECT_EQ(output, ZoomJpegWithLibrary(garbage, 8, 16, 8));
}

struct ZoomRounding {
  int32_t width;
  const char* zoom;
  int32_t cropWidth;
};

void PrintTo(const ZoomRounding& c, std::ostream* out) {
  *out << "width " << c.width << " zoom " << c.zoom;
}

class JpegzoomZoomRounding : public JpegzoomTool, public ::testing::WithParamInterface<ZoomRounding> {};

// The tool's YUY2 output must be exactly what the library makes with the
// rounded window width, and differ from its neighbours'.
TEST_P(JpegzoomZoomRounding, CropWidthIsWidthOverZoomRoundedToNearest) {
  const ZoomRounding c = GetParam();
  const int32_t height = 8;
  const Bytes frame = PatternYuy2(c.width, height, 11);
  WriteBytes(Path("in.yuy2"), frame);
  const RunResult result = Run({"--size", std::to_string(c.width) + "x" + std::to_string(height),
                                "--zoom", c.zoom, "--yuy2-out", Path("out.yuy2").string(),
                                Path("in.yuy2").string(), Path("out.jpg").string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto expected = ZoomWithLibrary(frame, c.cropWidth, c.width, height);
  EXPECT_EQ(ReadBytes(Path("out.yuy2")), expected.frame);
  EXPECT_EQ(ReadBytes(Path("out.jpg")), expected.jpeg);
  for (int32_t neighbour : {c.cropWidth - 1, c.cropWidth + 1}) {
    if (neighbour < 0 || neighbour > c.width) continue;
    EXPECT_NE(ZoomWithLibrary(frame, neighbour, c.width, height).frame, expected.frame) << neighbour;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, JpegzoomZoomRounding,
                         ::testing::Values(ZoomRounding{640, "3", 213},    // 213.33
                                           ZoomRounding{640, "1.5", 427},  // 426.67
                                           ZoomRounding{40, "16", 3},      // 2.5: halves round up
                                           ZoomRounding{56, "11.2", 5},    // 5.0
                                           ZoomRounding{32, "1", 32},
                                           ZoomRounding{32, "1e9", 0}),
                         [](const ::testing::TestParamInfo<ZoomRounding>& info) {
                           std::string name = "Width" + std::to_string(info.param.width) + "Zoom" +
                                              info.param.zoom;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

TEST_F(JpegzoomTool, CropWidthIsPassedAsGiven) {
  const Bytes frame = PatternYuy2(32, 8, 5);
  WriteBytes(Path("in.yuy2"), frame);
  for (int32_t crop : {0, 7, 32}) {
    const RunResult result = Run({"--size", "32x8", "--crop-width", std::to_string(crop),
                                  Path("in.yuy2").string(), Path("out.jpg").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadBytes(Path("out.jpg")), ZoomWithLibrary(frame, crop, 32, 8).jpeg) << crop;
  }
}

TEST_F(JpegzoomTool, RawVideoGivesOneJpegPerFrameAndTheZoomedFrames) {
  constexpr int32_t kWidth = 24, kHeight = 16, kFrames = 4;
  std::vector<Bytes> frames, jpegs, zoomedFrames;
  for (uint32_t i = 0; i < kFrames; ++i) {
    frames.push_back(PatternYuy2(kWidth, kHeight, 100 + i));
    const auto zoomed = ZoomWithLibrary(frames.back(), 12, kWidth, kHeight);
    jpegs.push_back(zoomed.jpeg);
    zoomedFrames.push_back(zoomed.frame);
  }
  WriteBytes(Path("video.yuy2"), Concatenated(frames));
  const RunResult result = Run({"--size", "24x16", "--zoom", "2", "--yuy2-out",
                                Path("zoomed.yuy2").string(), Path("video.yuy2").string(),
                                Path("video.mjpeg").string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");  // stderr is no terminal here: no progress line
  EXPECT_EQ(OutputFrames(ReadBytes(Path("video.mjpeg")), kWidth, kHeight), jpegs);
  EXPECT_EQ(ReadBytes(Path("zoomed.yuy2")), Concatenated(zoomedFrames));
  EXPECT_EQ(ReadBytes(Path("video.yuy2")), Concatenated(frames));  // input untouched
}

// Three frames of the library's own output, the second with an APP segment
// holding FF D9 and padding behind it: three output frames, each what the
// library makes of the corresponding input frame.
TEST_F(JpegzoomTool, MotionJpegGivesOneOutputFramePerInputFrame) {
  const Bytes first = LibraryJpeg(32, 16, 1), third = LibraryJpeg(32, 16, 3);
  Bytes second = LibraryJpeg(32, 16, 2);
  const Bytes app = {0xFF, 0xE5, 0x00, 0x06, 0xFF, 0xD9, 0xFF, 0xD9};
  second.insert(second.begin() + 2, app.begin(), app.end());
  WriteBytes(Path("in.mjpeg"), Concatenated({first, second, {0x00, 0x00}, third}));
  const RunResult result = Run({"--zoom", "2", Path("in.mjpeg").string(), Path("out.mjpeg").string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Bytes> outputs = OutputFrames(ReadBytes(Path("out.mjpeg")), 32, 16);
  ASSERT_EQ(outputs.size(), 3u);
  EXPECT_EQ(outputs[0], ZoomJpegWithLibrary(first, 16, 32, 16));
  EXPECT_EQ(outputs[1], ZoomJpegWithLibrary(second, 16, 32, 16));
  EXPECT_EQ(outputs[2], ZoomJpegWithLibrary(third, 16, 32, 16));
}

TEST_F(JpegzoomTool, JpegSizeComesFromItsFrameHeaderUnlessGiven) {
  const Bytes jpeg = LibraryJpeg(48, 32, 7);
  WriteBytes(Path("in.jpg"), jpeg);
  ASSERT_EQ(Run({"--zoom", "2", Path("in.jpg").string(), Path("own.jpg").string()}).exitCode, 0);
  EXPECT_EQ(OutputFrames(ReadBytes(Path("own.jpg")), 48, 32).size(), 1u);
  EXPECT_EQ(ReadBytes(Path("own.jpg")), ZoomJpegWithLibrary(jpeg, 24, 48, 32));
  // --size wins, and a JPEG given --size is still read as JPEG.
  ASSERT_EQ(Run({"--size", "64x16", "--zoom", "2", Path("in.jpg").string(), Path("given.jpg").string()})
                .exitCode,
            0);
  EXPECT_EQ(OutputFrames(ReadBytes(Path("given.jpg")), 64, 16).size(), 1u);
  EXPECT_EQ(ReadBytes(Path("given.jpg")), ZoomJpegWithLibrary(jpeg, 32, 64, 16));
}

TEST_F(JpegzoomTool, FormatOptionOverridesTheGuess) {
  // 128 bytes that start like a JPEG, read as one 8x8 YUY2 frame.
  Bytes frame = PatternYuy2(8, 8, 9);
  frame[0] = 0xFF;
  frame[1] = 0xD8;
  WriteBytes(Path("in.raw"), frame);
  const RunResult result = Run({"--format", "yuy2", "--size", "8x8", "--crop-width", "4",
                                Path("in.raw").string(), Path("out.jpg").string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadBytes(Path("out.jpg")), ZoomWithLibrary(frame, 4, 8, 8).jpeg);
}

TEST_F(JpegzoomTool, ProgressLineOnlyOnATerminalAndNotWhenQuiet) {
  WriteBytes(Path("video.yuy2"), PatternYuy2(16, 8 * 3, 4));  // three 16x8 frames
  const std::string shown = RunWithTerminalStderr(
      {"--size", "16x8", "--zoom", "2", Path("video.yuy2").string(), Path("a.mjpeg").string()});
  EXPECT_NE(shown.find("3/3 frames"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" fps"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" left"), std::string::npos) << shown;
  EXPECT_EQ(RunWithTerminalStderr({"--quiet", "--size", "16x8", "--zoom", "2",
                                   Path("video.yuy2").string(), Path("b.mjpeg").string()}),
            "");
  // A single frame is no stream: nothing to show.
  WriteBytes(Path("frame.yuy2"), PatternYuy2(16, 8, 4));
  EXPECT_EQ(RunWithTerminalStderr({"--size", "16x8", "--zoom", "2", Path("frame.yuy2").string(),
                                   Path("c.jpg").string()}),
            "");
}

class JpegzoomInterrupted : public JpegzoomTool, public ::testing::WithParamInterface<int> {};

// Blocks until a name appears in the watched directory (true) or the child
// ends first (false): no guess at how long either takes.
bool WaitForNewEntryOrExit(int watch, pid_t pid) {
  const int childEnded = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  EXPECT_GE(childEnded, 0) << std::strerror(errno);
  pollfd waits[2] = {{watch, POLLIN, 0}, {childEnded, POLLIN, 0}};
  while (poll(waits, 2, -1) < 0 && errno == EINTR) {
  }
  close(childEnded);
  return (waits[0].revents & POLLIN) != 0;
}

// The signal is sent the moment the temporary file appears, which is where a
// signal could once slip in before the file was registered for removal. The
// input, a sparse file of a million black 1920x1080 frames, is hours of
// work, so the tool is always mid-stream when the signal lands.
TEST_P(JpegzoomInterrupted, RemovesItsTemporaryFile) {
  const int signalNumber = GetParam();
  const rlimit noCore{0, 0};  // several of these signals dump core by default
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
  const fs::path input = Path("long.yuy2");
  { std::ofstream create(input); }
  fs::resize_file(input, (1ull << 20) * 2 * 1920 * 1080);
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, input.parent_path().c_str(), IN_CREATE), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const pid_t pid = SpawnOnly({"--size", "1920x1080", "--zoom", "2", input.string(),
                               Path("out.mjpeg").string()},
                              &actions);
  posix_spawn_file_actions_destroy(&actions);
  const bool created = WaitForNewEntryOrExit(watch, pid);
  close(watch);
  kill(pid, signalNumber);
  EXPECT_EQ(WaitForExit(pid), 128 + signalNumber);
  ASSERT_TRUE(created) << "the tool ended before it created its temporary file";
  EXPECT_EQ(EntriesBesides({"long.yuy2"}), std::vector<std::string>{});
}

// Every signal whose default action ends the process, but for the faults
// (SIGSEGV and its kind), which a healthy run does not receive from outside.
INSTANTIATE_TEST_SUITE_P(Signals, JpegzoomInterrupted,
                         ::testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2,
                                           SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                           SIGPROF, SIGPOLL, SIGPWR, SIGRTMIN, SIGRTMAX),
                         [](const ::testing::TestParamInfo<int>& info) {
                           const int signalNumber = info.param;
                           if (signalNumber >= SIGRTMIN) {
                             return "Rt" + std::to_string(signalNumber - SIGRTMIN);
                           }
                           std::string name = sigabbrev_np(signalNumber);
                           for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(std::tolower(name[i]));
                           return "Sig" + name;
                         });

}  // namespace
}  // namespace jpegzoom::cli
