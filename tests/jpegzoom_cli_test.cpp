// SPDX-License-Identifier: BSD-3-Clause
// Drives the built jpegzoom binary (path from CMake) the way a user does and
// checks its files, messages and exit codes against the library's own calls.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/avutil.h>
}

#include "jpeg_stream.h"
#include "jpeg_test_support.h"
#include "jpegzoom_cli_fixture.h"
#include "library_output.h"

namespace jpegzoom::cli {
namespace {

using jpegzoom::stream::JpegFrame;
using jpegzoom::stream::SplitJpegStream;

using jpegzoom::testing::Concatenated;
using jpegzoom::testing::EncodeJpeg;
using jpegzoom::testing::JpegColour;
using jpegzoom::testing::LibraryJpeg;
using jpegzoom::testing::PatternYuy2;
using jpegzoom::testing::SmoothPicture;
using jpegzoom::testing::ZoomJpegWithLibrary;
using jpegzoom::testing::ZoomWithLibrary;

// The expected version text is put together from GetZoomLibraryInfo(), av_version_info() and the
// libavutil version macros as this test sees them. The exact comparison therefore holds only while
// the test and the tool are built and run with the same library and the same FFmpeg. Help and
// version both belong on stdout with exit code 0; for help, stderr must also stay empty.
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
    const ZoomLibraryInfo* library = GetZoomLibraryInfo();
    EXPECT_EQ(version.out, std::string("jpegzoom 1.0.0.2\n7318JPEGZoom ") + library->version + " (SIMD: " +
                               library->simdLevelNames + "; built against " + library->ffmpegVersion +
                               ")\nFFmpeg " + av_version_info() + " (libavutil " +
                               AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR) "." AV_STRINGIFY(LIBAVUTIL_VERSION_MINOR) "." AV_STRINGIFY(LIBAVUTIL_VERSION_MICRO) ")\n")
        << flag;
  }
}

// The option names (-x, --name) a text mentions.
std::set<std::string> OptionNames(const std::string& text) {
  std::set<std::string> names;
  // An option counts only at the start of the text or after white space, a comma, a parenthesis or
  // a bracket, and a letter must follow its hyphens. So "[--size WxH]" gives "--size", while
  // "start-of-image" and "-1" give nothing. Group 1 takes the separator and group 2 the bare name.
  const std::regex option(R"((^|[\s,(\[])(--?[A-Za-z][A-Za-z0-9-]*))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
    // The set drops repeats and sorts the names, so two texts compare equal however often and in
    // whatever order they mention an option.
    names.insert((*it)[2].str());
  }
  return names;
}

// The man page as text: troff's escaped hyphens and font changes undone,
// request names dropped.
std::string ManPageText() {
  std::string page = ReadText(JPEGZOOM_MAN_PAGE);
  // Hyphens and fonts must be undone before OptionNames sees the page, because it wants a
  // separator right before the hyphens. In two steps "\fB\-\-zoom\fR" becomes "\fB--zoom\fR" and
  // then "--zoom"; with the font change left in, the B would stand before the hyphens and hide the
  // option.
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  page = std::regex_replace(page, std::regex(R"(\\f[BIRP])"), "");
  // Only the request name and one blank go, and "$1" puts the line break back. So ".SH EXIT
  // STATUS" leaves the heading at the start of its line, and ".B 2" leaves a line holding just the
  // number, which is what the search for exit codes in the page relies on.
  return std::regex_replace(page, std::regex(R"((^|\n)\.[A-Z]+ ?)"), "$1");
}

// --help and the man page list the same options and the same exit codes.
TEST_F(JpegzoomTool, HelpAndManPageSayTheSame) {
  const std::string help = Run({"--help"}).out;
  const std::string page = ManPageText();
  const std::set<std::string> helpOptions = OptionNames(help);
  // A floor on the count keeps the comparison below from passing on two empty or nearly empty
  // sets, as it would if the pattern in OptionNames stopped matching.
  EXPECT_GE(helpOptions.size(), 15u);
  EXPECT_EQ(OptionNames(page), helpOptions);
  std::set<std::string> helpCodes, pageCodes;
  // Starting at the heading keeps numbers elsewhere in the help out of the set. If the heading is
  // missing, find returns npos and substr throws, so the test fails instead of searching the wrong
  // text.
  const std::string codes = help.substr(help.find("Exit codes:"));
  // In the help a code is a number with a blank behind it that begins a line or follows a comma or
  // a colon and a blank. A number inside a description, such as one after a word, is not taken.
  // Group 2 holds the digits.
  const std::regex helpCode(R"((^|\n|, |: )(\d+) )");
  for (auto it = std::sregex_iterator(codes.begin(), codes.end(), helpCode); it != std::sregex_iterator(); ++it) {
    helpCodes.insert((*it)[2].str());
  }
  const std::string status = page.substr(page.find("EXIT STATUS"));
  // In the page a code stands alone on its line, as ManPageText leaves it. The match uses up the
  // line breaks on both sides, so codes need at least one line of text between them for both to be
  // found.
  const std::regex pageCode(R"(\n(\d+)\n)");
  for (auto it = std::sregex_iterator(status.begin(), status.end(), pageCode); it != std::sregex_iterator(); ++it) {
    pageCodes.insert((*it)[1].str());
  }
  // The literal list pins the codes themselves, since comparing the two texts alone would also
  // pass if both lacked the same one. A new exit code has to be added here as well as in the help
  // and the man page; 1 is not among them.
  EXPECT_EQ(helpCodes, (std::set<std::string>{"0", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(pageCodes, helpCodes);
}

// The README's synopsis of the tool lists the options --help describes
// (those before its examples, which show other programs' options too).
TEST_F(JpegzoomTool, ReadmeListsTheOptionsOfHelp) {
  const std::string help = Run({"--help"}).out;
  const std::string readme = ReadText(JPEGZOOM_README);
  const size_t section = readme.find("## Command-line tool");
  ASSERT_NE(section, std::string::npos);
  // The synopsis is the first block after the heading whose opening fence has nothing behind it on
  // its line. The 4 skips the three backticks and the line break, and the text ends just before
  // the next fence.
  const size_t start = readme.find("```\n", section) + 4;
  const std::string synopsis = readme.substr(start, readme.find("```", start) - start);
  EXPECT_EQ(OptionNames(synopsis), OptionNames(help.substr(0, help.find("Examples:"))));
}

// One refused command line. Expanded turns each leading '@' in the arguments and in the message
// into the test's directory. The message need only occur somewhere in stderr, so it may leave out
// the start or end of the line. The name becomes part of the test's name and must be unique and
// free of punctuation.
struct ErrorCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  const char* message;
};

// GoogleTest finds this function through the namespace of its argument and uses it to describe the
// parameter. Without it, a failure would show the raw bytes of the struct, pointers included.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

// A class of its own is needed because all tests of one suite must share one fixture class, so
// parameterized tests cannot join the plain JpegzoomTool suite. Each case is a separate test and
// gets its own SetUp and TearDown.
class JpegzoomErrors : public JpegzoomTool, public ::testing::WithParamInterface<ErrorCase> {};

// Each case runs in a directory holding a.jpg (32x16), odd.yuy2 (100 bytes),
// empty.yuy2, two.yuy2 (two 8x8 frames), noise.bin (no SOI), soi.bin (SOI
// then garbage), mixed.mjpeg (32x16 then 16x16), odd-width.jpg (SOF 7x8),
// huge.jpg (SOF 16000x16000) and link.jpg (a link to a.jpg).
TEST_P(JpegzoomErrors, OneLineMessageAndExitCode) {
  WriteBytes(Path("a.jpg"), LibraryJpeg(32, 16, 1));
  // An 8x8 YUY2 frame takes 8 * 8 * 2 = 128 bytes, so 100 bytes cannot be a whole number of them.
  WriteBytes(Path("odd.yuy2"), Bytes(100, 0x80));
  WriteBytes(Path("empty.yuy2"), Bytes{});
  WriteBytes(Path("two.yuy2"), PatternYuy2(8, 16, 3));
  WriteBytes(Path("noise.bin"), Bytes{0x12, 0x34, 0x56, 0x78, 0x9A});
  WriteBytes(Path("soi.bin"), Bytes{0xFF, 0xD8, 0x12, 0x34, 0x56});
  WriteBytes(Path("mixed.mjpeg"), Concatenated({LibraryJpeg(32, 16, 1), LibraryJpeg(16, 16, 2)}));
  Bytes oddWidth = LibraryJpeg(8, 8, 4);
  // Counted from the FF of the marker, the frame header keeps the height in bytes 5 and 6 and the
  // width in bytes 7 and 8, high byte first. The bound i + 8 keeps the last of these inside the
  // buffer. The picture is 8 wide, so the high byte is already 0 and changing the low one is
  // enough.
  for (size_t i = 0; i + 8 < oddWidth.size(); ++i) {
    if (oddWidth[i] == 0xFF && oddWidth[i + 1] == 0xC0) oddWidth[i + 8] = 7;  // SOF width
  }
  WriteBytes(Path("odd-width.jpg"), oddWidth);
  Bytes huge = LibraryJpeg(32, 16, 1);
  for (size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      // 16000 is 62 * 256 + 128, so the high bytes become 62 and the low ones 128. The file itself
      // stays as small as the 32x16 JPEG it was made from; just its declared size is huge, so the
      // refusal has to come from the header.
      huge[i + 5] = huge[i + 7] = 16000 >> 8;  // SOF height and width
      huge[i + 6] = huge[i + 8] = 16000 & 0xFF;
    }
  }
  WriteBytes(Path("huge.jpg"), huge);
  fs::create_directory(Path("outdir"));
  // The link's target is a relative name, which is resolved from the directory holding the link,
  // so it leads to the a.jpg written above.
  fs::create_symlink("a.jpg", Path("link.jpg"));

  const ErrorCase& c = GetParam();
  const RunResult result = Run(Expanded(c.args));
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  EXPECT_NE(result.err.find(Expanded(c.message)), std::string::npos) << result.err;
  // The inputs are read back because several cases name one of them as an output as well. A tool
  // that opened its output for writing before comparing the files would have emptied it by now.
  EXPECT_EQ(ReadBytes(Path("a.jpg")), LibraryJpeg(32, 16, 1));
  EXPECT_EQ(ReadBytes(Path("two.yuy2")), PatternYuy2(8, 16, 3));
  EXPECT_TRUE(result.err.starts_with("jpegzoom: ")) << result.err;
  // Exactly one line break, together with the prefix checked above, means one message and no usage
  // text or decoder log behind it.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_EQ(result.out, "");
  // EntriesBesides returns the names it finds, so comparing with an empty list makes a failure
  // print what was left behind, such as an output or a temporary file.
  EXPECT_EQ(EntriesBesides({"a.jpg", "odd.yuy2", "empty.yuy2", "two.yuy2", "noise.bin", "soi.bin",
                            "mixed.mjpeg", "odd-width.jpg", "huge.jpg", "outdir", "link.jpg", ".stdout", ".stderr"}),
            std::vector<std::string>{});
  // The list above allows outdir itself, so its content needs a check of its own; some cases name
  // it as OUTPUT or as --yuy2-out.
  EXPECT_TRUE(fs::is_empty(Path("outdir")));
}

// In these cases 2 means a command line that cannot be followed, 3 an INPUT that is missing or
// unreadable, 4 unsuitable content, 5 a frame size or window that does not work, and 6 an output
// that cannot be created or written. A --crop-width outside 0..32 counts as 2, not 5. In the 32x16
// frame a window 16 wide may start at 17 although 32 - 16 is 16, because an odd left is rounded
// down to even. At --top 9 seven rows remain, which allow a width of 7 * 32 / 16 = 14.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegzoomErrors,
    ::testing::Values(
        ErrorCase{"NoArguments", {}, 2, "needs an INPUT and an OUTPUT file"},
        ErrorCase{"UnknownOption", {"--zoon", "2", "@a.jpg", "@o.jpg"}, 2, "unknown option '--zoon'"},
        ErrorCase{"ThreeFilesButNoDirectory", {"--zoom", "2", "@a.jpg", "@o.jpg", "@p.jpg"}, 2,
                  "several INPUTs need an existing directory as OUTPUT"},
        ErrorCase{"StandardInputIntoDirectory", {"--zoom", "2", "-", "@outdir"}, 2,
                  "standard input has no name to give its output in"},
        ErrorCase{"Yuy2OutWithSeveralInputs",
                  {"--size", "8x8", "--zoom", "2", "--yuy2-out", "@o.yuy2", "@two.yuy2", "@odd.yuy2", "@outdir"},
                  2, "--yuy2-out takes the frames of one INPUT only"},
        ErrorCase{"OutputIsInput", {"--zoom", "2", "@a.jpg", "@a.jpg"}, 2, "is the same file as INPUT"},
        ErrorCase{"OutputIsInputThroughALink", {"--zoom", "2", "@a.jpg", "@link.jpg"}, 2,
                  "OUTPUT " "@link.jpg is the same file as INPUT @a.jpg"},
        ErrorCase{"OutputIsInputByAnotherPath", {"--zoom", "2", "@a.jpg", "@outdir/../a.jpg"}, 2,
                  "is the same file as INPUT"},
        ErrorCase{"Yuy2OutIsInput", {"--size", "8x8", "--zoom", "2", "--yuy2-out", "@two.yuy2", "@two.yuy2", "@o.mjpeg"},
                  2, "--yuy2-out @two.yuy2 is the same file as INPUT @two.yuy2"},
        ErrorCase{"Yuy2OutIsOutput", {"--size", "8x8", "--zoom", "2", "--yuy2-out", "@o.out", "@two.yuy2", "@outdir/../o.out"},
                  2, "--yuy2-out @o.out is the same file as OUTPUT"},
        ErrorCase{"NegativeMaxScans", {"--max-scans", "-1", "--zoom", "2", "@a.jpg", "@o.jpg"}, 2,
                  "--max-scans takes 0 (the library's default) or more"},
        ErrorCase{"OutputPatternWithAString", {"--zoom", "2", "@a.jpg", "@f-%s.jpg"}, 2,
                  "output pattern '@f-%s.jpg': 's' in a field (only %d, %0Nd and %% may follow a %)"},
        ErrorCase{"OutputPatternWithTwoFields", {"--zoom", "2", "@a.jpg", "@f-%d-%03d.jpg"}, 2,
                  "more than one frame-number field"},
        ErrorCase{"OutputPatternCutShort", {"--zoom", "2", "@a.jpg", "@f-%04"}, 2, "it ends inside a field"},
        ErrorCase{"OutputPatternTooWide", {"--zoom", "2", "@a.jpg", "@f-%099d"}, 2, "%0Nd needs N from 1 to 20"},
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
        ErrorCase{"UnknownInputRange", {"--input-range", "tv", "--zoom", "2", "@a.jpg", "@o.jpg"}, 2,
                  "--input-range takes full or limited, got 'tv'"},
        ErrorCase{"PictureTooLarge", {"--size", "32x16", "--zoom", "2", "@huge.jpg", "@o.jpg"}, 4,
                  "huge.jpg: frame 1 declares a 16000x16000 picture, more than the library decodes for a 32x16 frame"},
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
        ErrorCase{"NoFrameHeaderAndNoSize", {"--zoom", "2", "@soi.bin", "@o.jpg"}, 4,
                  "soi.bin: no frame size in frame 1; give --size WxH"},
        ErrorCase{"UndecodableAllowedButNoSize", {"--allow-undecodable", "--zoom", "2", "@soi.bin", "@o.jpg"}, 4,
                  "no frame size in frame 1; give --size WxH"},
        ErrorCase{"FrameSizeChanges", {"--zoom", "2", "@mixed.mjpeg", "@o.mjpeg"}, 4,
                  "frame 2 is 16x16, frame 1 is 32x16"},
        ErrorCase{"OddRawWidth", {"--size", "641x8", "--zoom", "2", "@odd.yuy2", "@o.jpg"}, 5,
                  "frame size 641x8: width must be even: 641 (YUY2 comes in pixel pairs: check --size)"},
        ErrorCase{"RawTooWide", {"--size", "65536x2", "--zoom", "2", "@odd.yuy2", "@o.jpg"}, 5,
                  "frame size 65536x2: width must be 1 to 65535: 65536"},
        ErrorCase{"RawTooHigh", {"--size", "2x65536", "--zoom", "2", "@odd.yuy2", "@o.jpg"}, 5,
                  "height must be 1 to 65535: 65536"},
        ErrorCase{"OddJpegWidth", {"--zoom", "2", "@odd-width.jpg", "@o.jpg"}, 5,
                  "frame size 7x8: width must be even: 7; --size 6x8 zooms all but its last column"},
        ErrorCase{"OddJpegWidthGivenBySize", {"--size", "641x481", "--zoom", "2", "@a.jpg", "@o.jpg"}, 5,
                  "frame size 641x481: width must be even: 641; --size 640x481 zooms all but its last column"},
        // a.jpg is 32x16: --zoom 2 makes the window 16x8.
        ErrorCase{"WindowPastTheRightEdge", {"--zoom", "2", "--left", "20", "@a.jpg", "@o.jpg"}, 5,
                  "a window 16x8 at --left 20 --top 0 does not fit in the 32x16 frame: at --left 20 --top 0 it is "
                  "at most 12 wide, and 16 wide it needs --left at most 17 and --top at most 8"},
        ErrorCase{"WindowPastTheBottom", {"--crop-width", "16", "--top", "9", "@a.jpg", "@o.jpg"}, 5,
                  "at --left 0 --top 9 it is at most 14 wide, and 16 wide it needs --left at most 17 and --top at most 8"},
        ErrorCase{"LeftOutsideTheFrame", {"--zoom", "2", "--left", "32", "@a.jpg", "@o.jpg"}, 5,
                  "--left 32 lies outside 0..31 in the 32x16 frame"},
        ErrorCase{"TopOutsideTheFrame", {"--zoom", "2", "--top=16", "@a.jpg", "@o.jpg"}, 5,
                  "--top 16 lies outside 0..15 in the 32x16 frame"},
        ErrorCase{"RawWindowPastTheEdge", {"--size", "8x8", "--crop-width", "8", "--left", "2", "@two.yuy2", "@o.mjpeg"}, 5,
                  "a window 8x8 at --left 2 --top 0 does not fit in the 8x8 frame"},
        ErrorCase{"LeftNegative", {"--zoom", "2", "--left", "-2", "@a.jpg", "@o.jpg"}, 2,
                  "--left takes a whole number of at least 0, got '-2'"},
        ErrorCase{"TopNotANumber", {"--zoom", "2", "--top", "1.5", "@a.jpg", "@o.jpg"}, 2, "--top is not a whole number"},
        ErrorCase{"CenterWithLeft", {"--zoom", "2", "--center", "--left", "2", "@a.jpg", "@o.jpg"}, 2,
                  "--center places the window itself: give it without --left and --top"},
        ErrorCase{"CenterWithValue", {"--zoom", "2", "--center=yes", "@a.jpg", "@o.jpg"}, 2, "--center takes no value"},
        ErrorCase{"StartNumberWithoutPattern", {"--zoom", "2", "--start-number", "1", "@a.jpg", "@o.jpg"}, 2,
                  "--start-number needs an INPUT pattern"},
        ErrorCase{"StartNumberNegative", {"--zoom", "2", "--start-number", "-1", "@f-%d.jpg", "@o.jpg"}, 2,
                  "--start-number takes a whole number of at least 0"},
        ErrorCase{"InputPatternMatchesNothing", {"--zoom", "2", "@f-%03d.jpg", "@o.jpg"}, 3,
                  "INPUT pattern '@f-%03d.jpg' matches no file: neither @f-000.jpg nor @f-001.jpg exists"},
        ErrorCase{"InputPatternWithoutItsStart", {"--zoom", "2", "--start-number", "4", "@f-%d.jpg", "@o.jpg"}, 3,
                  "INPUT pattern '@f-%d.jpg' matches no file: @f-4.jpg (--start-number 4) does not exist"},
        ErrorCase{"InputPatternWithAString", {"--zoom", "2", "@f-%s.jpg", "@o.jpg"}, 2,
                  "INPUT pattern '@f-%s.jpg': 's' in a field (only %d, %0Nd and %% may follow a %)"},
        ErrorCase{"OutputDirectoryMissing", {"--zoom", "2", "@a.jpg", "@nowhere/o.jpg"}, 6,
                  "nowhere/o.jpg: cannot create: No such file or directory"},
        // Once OUTPUT could appear before --yuy2-out failed: now neither does.
        ErrorCase{"Yuy2OutIsDirectory", {"--size", "8x8", "--zoom", "2", "--yuy2-out", "@outdir", "@two.yuy2", "@o.mjpeg"},
                  6, "outdir: cannot write: Is a directory"},
        // The JPEG's temporary file exists when the second output fails: it must go too.
        ErrorCase{"SecondOutputFails",
                  {"--size", "8x8", "--zoom", "2", "--yuy2-out", "@nowhere/o.yuy2", "@two.yuy2", "@o.mjpeg"}, 6,
                  "nowhere/o.yuy2: cannot create"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// A case has no exit code because all of them must end with 2. The message is the middle of the
// line: the test puts the program's name before it and "; nothing written" behind it, then
// compares the whole of stderr.
struct PatternOverInputCase {
  const char* name;
  std::vector<std::string> args;  // '@' stands for the directory
  const char* message;
};

void PrintTo(const PatternOverInputCase& c, std::ostream* out) { *out << c.name; }

class JpegzoomPatternOverInput : public JpegzoomTool, public ::testing::WithParamInterface<PatternOverInputCase> {};

// A frame pattern names the files of frames still to come; when any of them
// is an INPUT, by name or through a link, the run is refused before frame 1
// is written. The directory holds the old frames g-0001.jpg and g-0002.jpg,
// g-0003.jpg and in.mjpeg (copies of a three-frame stream), g-0007.jpg (a
// hard link to in.mjpeg), s-5.jpg (a symbolic link to it), z-0002.yuy2 (two
// 8x8 frames), run-2/out.jpg and an empty directory run-1.
TEST_P(JpegzoomPatternOverInput, IsRefusedBeforeAnythingIsWritten) {
  const Bytes old = {'o', 'l', 'd'};
  // Three frames would fill numbers 1 to 3 of an output pattern. The links numbered 5 and 7
  // therefore lie beyond what this input could reach, and the tool must refuse them all the same.
  const Bytes stream = Concatenated({LibraryJpeg(32, 16, 1), LibraryJpeg(32, 16, 2), LibraryJpeg(32, 16, 3)});
  WriteBytes(Path("g-0001.jpg"), old);
  WriteBytes(Path("g-0002.jpg"), old);
  WriteBytes(Path("g-0003.jpg"), stream);
  WriteBytes(Path("in.mjpeg"), stream);
  // A hard link is a second name of the same file, with nothing in its path that points to the
  // first. Only the identity of the file gives it away. The equal bytes in g-0003.jpg must not
  // count: with in.mjpeg as INPUT the message has to name g-0007.jpg.
  fs::create_hard_link(Path("in.mjpeg"), Path("g-0007.jpg"));
  fs::create_symlink("in.mjpeg", Path("s-5.jpg"));
  WriteBytes(Path("z-0002.yuy2"), PatternYuy2(8, 16, 3));
  fs::create_directory(Path("run-1"));
  fs::create_directory(Path("run-2"));
  WriteBytes(Path("run-2/out.jpg"), LibraryJpeg(32, 16, 4));

  const PatternOverInputCase& c = GetParam();
  const RunResult result = Run(Expanded(c.args));
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_EQ(result.err, "jpegzoom: " + Expanded(c.message) + "; nothing written\n");
  // The files numbered 1 and 2 are what the run would have replaced first, so their old bytes show
  // that the refusal came before frame 1 was written.
  EXPECT_EQ(ReadBytes(Path("g-0001.jpg")), old);
  EXPECT_EQ(ReadBytes(Path("g-0002.jpg")), old);
  EXPECT_EQ(ReadBytes(Path("in.mjpeg")), stream);
  EXPECT_EQ(ReadBytes(Path("z-0002.yuy2")), PatternYuy2(8, 16, 3));
  EXPECT_EQ(ReadBytes(Path("run-2/out.jpg")), LibraryJpeg(32, 16, 4));
  EXPECT_EQ(EntriesBesides({"g-0001.jpg", "g-0002.jpg", "g-0003.jpg", "in.mjpeg", "g-0007.jpg", "s-5.jpg",
                            "z-0002.yuy2", "run-1", "run-2"}),
            std::vector<std::string>{});
  // With the field in the directory name, frame 1 would go to run-1/out.jpg, so an empty run-1
  // shows that no frame was written. The single entry in run-2 is the INPUT, with no temporary
  // file beside it.
  EXPECT_TRUE(fs::is_empty(Path("run-1")));
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("run-2")), fs::directory_iterator()), 1);
}

// The INPUT in run-2 holds a single frame, so the run would write to run-1 alone; it is refused
// because frame 2 of the pattern would be the INPUT. In the last case OUTPUT is harmless and it is
// the pattern of --yuy2-out that meets the INPUT, at its second frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegzoomPatternOverInput,
    ::testing::Values(
        PatternOverInputCase{"InputIsALaterFrame", {"--zoom", "2", "@g-0003.jpg", "@g-%04d.jpg"},
                             "OUTPUT frame @g-0003.jpg is the same file as INPUT @g-0003.jpg"},
        PatternOverInputCase{"HardLinkPastTheLastFrame", {"--zoom", "2", "@in.mjpeg", "@g-%04d.jpg"},
                             "OUTPUT frame @g-0007.jpg is the same file as INPUT @in.mjpeg"},
        PatternOverInputCase{"SymbolicLink", {"--zoom", "2", "@in.mjpeg", "@s-%d.jpg"},
                             "OUTPUT frame @s-5.jpg is the same file as INPUT @in.mjpeg"},
        PatternOverInputCase{"FieldInADirectoryName", {"--zoom", "2", "@run-2/out.jpg", "@run-%d/out.jpg"},
                             "OUTPUT frame @run-2/out.jpg is the same file as INPUT @run-2/out.jpg"},
        PatternOverInputCase{"ZoomedFramesPattern",
                             {"--size", "8x8", "--zoom", "2", "--yuy2-out", "@z-%04d.yuy2", "@z-0002.yuy2",
                              "@z.mjpeg"},
                             "--yuy2-out frame @z-0002.yuy2 is the same file as INPUT @z-0002.yuy2"}),
    [](const ::testing::TestParamInfo<PatternOverInputCase>& info) { return std::string(info.param.name); });

// Only outputs are patterns: an INPUT's % is part of its name.
TEST_F(JpegzoomTool, InputNameWithAPercentSignIsJustAName) {
  const Bytes jpeg = LibraryJpeg(32, 16, 2);
  WriteBytes(Path("100%.jpg"), jpeg);
  const RunResult result = Run({"--zoom", "2", Path("100%.jpg").string(), Path("out-%d.jpg").string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The frames of an output pattern count from 1, hence out-1.jpg. The second argument is the
  // window's width: 32 / 2 = 16 for --zoom 2.
  EXPECT_EQ(ReadBytes(Path("out-1.jpg")), ZoomJpegWithLibrary(jpeg, 16, 32, 16));
}

// OUTPUT can be written but the directory for --yuy2-out does not exist, so the run fails with 6.
// The bytes of old.jpg must survive that, which rules out emptying or replacing OUTPUT before the
// second output is known to work.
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

// One input and what the tool must say about it. The lines leave out the program's name and the
// input's path, which the test puts before each of them. Cases that give no width and height
// expect 16x8 frames.
struct NoPictureCase {
  const char* name;
  Bytes input;
  std::vector<std::string> args;
  int exitCode;
  std::vector<std::string> lines;  // the tool's lines on stderr, besides FFmpeg's log
  int32_t width = 16;  // the output's frame size
  int32_t height = 8;
};

// The lines of `text` that the tool wrote, not FFmpeg's log.
std::string ToolLines(const std::string& text) {
  std::string lines;
  size_t at = 0;
  while (at < text.size()) {
    // The end is one past the line break, or the end of the text when the last line has none. For
    // "jpegzoom: a\nlog" the first line ends at 12; then find returns npos, min picks 14, the last
    // index, and the end is 15, the size. The loop runs only while text remains, so size() - 1
    // cannot wrap around.
    const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
    // 10 is the length of the prefix "jpegzoom: ". A line that does not start with it is dropped
    // whole.
    if (text.compare(at, 10, "jpegzoom: ") == 0) lines += text.substr(at, end - at);
    at = end;
  }
  return lines;
}

void PrintTo(const NoPictureCase& c, std::ostream* out) { *out << c.name; }

class JpegzoomNoPicture : public JpegzoomTool, public ::testing::WithParamInterface<NoPictureCase> {};

// The first two bytes are the start-of-image marker, so the tool takes this for a JPEG, but no
// frame header follows. A run that begins with it has no size to read and needs --size.
const Bytes kHeaderless = {0xFF, 0xD8, 0x12, 0x34, 0x56};

// A 64x32 JPEG cut halfway through its scan (the library's headers take 623
// bytes): the decoder conceals what is missing.
Bytes CutJpeg() {
  Bytes jpeg = LibraryJpeg(64, 32, 3);
  // The headers stay whole, so the size can still be read, and half of what follows them is kept:
  // a JPEG of 1023 bytes would keep 623 + 200 = 823. The 623 has to be adjusted if the library's
  // headers change length, or the cut moves away from the middle of the scan.
  jpeg.resize(623 + (jpeg.size() - 623) / 2);
  return jpeg;
}

// A 16x8 JPEG whose frame header says arithmetic coding (SOF9), which this
// FFmpeg does not decode.
Bytes ArithmeticCodedJpeg() {
  Bytes jpeg = LibraryJpeg(16, 8, 4);
  for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
    // Only the marker's code changes. The size fields behind it stay as they were, so the tool
    // still reads 16x8 from the header and it is the decoder that fails to make a picture.
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) jpeg[i + 1] = 0xC9;
  }
  return jpeg;
}

// Frames without a picture are named; a run where none had one fails and
// leaves no output, unless --allow-undecodable, which keeps the black frames
// the library makes of them.
TEST_P(JpegzoomNoPicture, NamesTheFramesAndFailsWhenNoneHadOne) {
  const NoPictureCase& c = GetParam();
  WriteBytes(Path("in.bin"), c.input);
  std::vector<std::string> args = c.args;
  // The case's own options come first, followed by what the cases share. --zoom 2 is why the
  // expected frames below use a window of half the width.
  args.insert(args.end(), {"--zoom", "2", Path("in.bin").string(), Path("o.mjpeg").string()});
  const RunResult result = Run(args);
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  std::string expected;
  for (const std::string& line : c.lines) expected += "jpegzoom: " + Path("in.bin").string() + ": " + line + "\n";
  // The tool's lines are compared as a whole and in order, so a missing, an extra or a repeated
  // note fails the test. FFmpeg's log is filtered out first because its wording is not the tool's.
  EXPECT_EQ(ToolLines(result.err), expected) << result.err;
  if (c.exitCode != 0) {
    EXPECT_EQ(EntriesBesides({"in.bin"}), std::vector<std::string>{});
    return;
  }
  std::vector<Bytes> frames;
  // The input is split into frames, and the library is called on each one alone. That includes
  // frames without a picture, for which it makes the black frame, so the expected output has one
  // frame for each input frame.
  for (const JpegFrame& frame : SplitJpegStream(c.input)) {
    frames.emplace_back(c.input.begin() + static_cast<std::ptrdiff_t>(frame.offset),
                        c.input.begin() + static_cast<std::ptrdiff_t>(frame.offset + frame.length));
  }
  std::vector<Bytes> expectedFrames;
  for (const Bytes& frame : frames) {
    expectedFrames.push_back(ZoomJpegWithLibrary(frame, c.width / 2, c.width, c.height));
  }
  EXPECT_EQ(OutputFrames(ReadBytes(Path("o.mjpeg")), c.width, c.height), expectedFrames);
}

// Exit code 8 is for runs in which no frame had a picture; one good frame of two is enough for 0.
// With -q the notes on single frames go, but the reason for a failure stays, and --verbose after
// -q brings the notes back even when --allow-undecodable lets the run succeed.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegzoomNoPicture,
    ::testing::Values(
        NoPictureCase{"NoFrameHeader", kHeaderless, {"--size", "16x8"}, 8,
                      {"frame 1: no picture (no frame header); written as a black frame",
                       "its frame has no picture (--allow-undecodable accepts that)"}},
        NoPictureCase{"NoStartOfImage", {0x12, 0x34, 0x56}, {"--format", "jpeg", "--size", "16x8"}, 8,
                      {"frame 1: no picture (no start-of-image marker); written as a black frame",
                       "its frame has no picture (--allow-undecodable accepts that)"}},
        NoPictureCase{"NoFrameOfTwo", Concatenated({kHeaderless, kHeaderless}), {"--size", "16x8"}, 8,
                      {"frame 1: no picture (no frame header); written as a black frame",
                       "frame 2: no picture (no frame header); written as a black frame",
                       "none of its 2 frames has a picture (--allow-undecodable accepts that)"}},
        NoPictureCase{"QuietSaysOnlyWhyItFailed", kHeaderless, {"--size", "16x8", "-q"}, 8,
                      {"its frame has no picture (--allow-undecodable accepts that)"}},
        NoPictureCase{"OneFrameOfTwo", Concatenated({LibraryJpeg(16, 8, 1), kHeaderless}), {"-v"}, 0,
                      {"frame 2: no picture (no frame header); written as a black frame"}},
        NoPictureCase{"AllowedUndecodable", kHeaderless, {"--allow-undecodable", "--size", "16x8", "-q"}, 0, {}},
        NoPictureCase{"AllowedUndecodableStillNamed", Concatenated({kHeaderless, kHeaderless}),
                      {"--allow-undecodable", "--size", "16x8", "-q", "--verbose"}, 0,
                      {"frame 1: no picture (no frame header); written as a black frame",
                       "frame 2: no picture (no frame header); written as a black frame"}}),
    [](const ::testing::TestParamInfo<NoPictureCase>& info) { return std::string(info.param.name); });

// What the library reports about a frame that has a picture, but not quite
// the input's, and about one it cannot decode although the tool saw a frame
// header: once these all gave a JPEG and exit 0 without a word.
INSTANTIATE_TEST_SUITE_P(
    LibraryStatus, JpegzoomNoPicture,
    ::testing::Values(
        NoPictureCase{"Damaged", CutJpeg(), {}, 0,
                      {"frame 1: damaged: the decoder found errors and concealed them"}, 64, 32},
        NoPictureCase{"ArithmeticCoded", ArithmeticCodedJpeg(), {}, 8,
                      {"frame 1: no picture (the decoder made none); written as a black frame",
                       "its frame has no picture (--allow-undecodable accepts that)"}},
        NoPictureCase{"PictureSmaller", LibraryJpeg(16, 8, 5), {"--size", "32x16"}, 0,
                      {"frame 1: the picture is 16x8, smaller than the 32x16 frame: it fills the top-left "
                       "corner, black the rest"},
                      32, 16},
        NoPictureCase{"PictureLarger", LibraryJpeg(16, 8, 6), {"--size", "8x4"}, 0,
                      {"frame 1: the picture is 16x8, larger than the 8x4 frame: the frame shows its top-left part"},
                      8, 4},
        // Width and height swapped: once zoomed without a word.
        NoPictureCase{"SwappedSize", LibraryJpeg(16, 8, 7), {"--size", "8x16"}, 0,
                      {"frame 1: the picture is 16x8, larger than the 8x16 frame: the frame shows its top-left part"},
                      8, 16}),
    [](const ::testing::TestParamInfo<NoPictureCase>& info) { return std::string(info.param.name); });

// The zoom is kept as text because it is passed to the tool as typed, in forms such as "1.5" and
// "1e9". The cropWidth is the window's width that the tool must arrive at.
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
  // Equal bytes prove the rounding only if a window one column narrower or wider would look
  // different. For 640 at zoom 1.5 the library must make something else with 426 and with 428 than
  // with 427. Widths outside 0..width are skipped: -1 beside 0, and 33 beside 32.
  for (int32_t neighbour : {c.cropWidth - 1, c.cropWidth + 1}) {
    if (neighbour < 0 || neighbour > c.width) continue;
    EXPECT_NE(ZoomWithLibrary(frame, neighbour, c.width, height).frame, expected.frame) << neighbour;
  }
}

// The last two rows are the ends of the range: zoom 1 keeps the full width, and 32 / 1e9 rounds to
// a window 0 wide, which the tool and the library both accept.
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
                           // GoogleTest allows only letters, digits and underscores in such names,
                           // so zoom 1.5 at width 640 becomes Width640Zoom1_5.
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

TEST_F(JpegzoomTool, CropWidthIsPassedAsGiven) {
  const Bytes frame = PatternYuy2(32, 8, 5);
  WriteBytes(Path("in.yuy2"), frame);
  // 0 and 32 are the smallest and the largest width this frame allows. 7 shows that an odd width
  // reaches the library as it is, without being rounded to even.
  for (int32_t crop : {0, 7, 32}) {
    const RunResult result = Run({"--size", "32x8", "--crop-width", std::to_string(crop),
                                  Path("in.yuy2").string(), Path("out.jpg").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadBytes(Path("out.jpg")), ZoomWithLibrary(frame, crop, 32, 8).jpeg) << crop;
  }
}

using jpegzoom::testing::Region;
using jpegzoom::testing::ZoomRegionWithLibrary;

// One placement of the window in a 64x48 frame. The window's members are left, top and width, in
// that order; a height is not given, since it follows from the width and the shape of the frame.
// Left is listed as the even number it is rounded to, which may differ from the argument.
struct WindowCase {
  const char* name;
  bool jpeg;  // a 64x48 JPEG, else a 64x48 YUY2 frame
  std::vector<std::string> args;
  Region window;  // what the library is to be asked for
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class JpegzoomWindows : public JpegzoomTool, public ::testing::WithParamInterface<WindowCase> {};

// The tool's JPEG (and zoomed frame) are the region export's for the same
// window, byte for byte; a window off the corner gives another picture than
// the corner's, so the placement was not lost on the way.
TEST_P(JpegzoomWindows, OutputIsTheRegionExportsForTheWindow) {
  const WindowCase& c = GetParam();
  constexpr int32_t kWidth = 64, kHeight = 48;
  const Bytes frame = PatternYuy2(kWidth, kHeight, 21);
  const Bytes jpeg = LibraryJpeg(kWidth, kHeight, 22);
  std::vector<std::string> args = c.args;
  if (c.jpeg) {
    WriteBytes(Path("in.jpg"), jpeg);
    args.insert(args.end(), {Path("in.jpg").string(), Path("out.jpg").string()});
  } else {
    WriteBytes(Path("in.yuy2"), frame);
    // Raw input carries no size, so it has to be given. This branch also asks for the zoomed
    // frames, which the tool offers for YUY2 input only.
    args.insert(args.end(), {"--size", "64x48", "--yuy2-out", Path("out.yuy2").string(), Path("in.yuy2").string(),
                             Path("out.jpg").string()});
  }
  const RunResult result = Run(args);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto expected = ZoomRegionWithLibrary(c.jpeg ? Bytes{} : frame, jpeg, c.window, kWidth, kHeight);
  // An empty expectation would make the comparisons that follow meaningless, so the test stops
  // here if the library made no JPEG.
  ASSERT_FALSE(expected.jpeg.empty());
  EXPECT_EQ(ReadBytes(Path("out.jpg")), expected.jpeg);
  if (!c.jpeg) {
    EXPECT_EQ(ReadBytes(Path("out.yuy2")), expected.frame);
  }
  const Bytes corner = c.jpeg ? ZoomJpegWithLibrary(jpeg, c.window.cropWidth, kWidth, kHeight)
                              : ZoomWithLibrary(frame, c.window.cropWidth, kWidth, kHeight).jpeg;
  // Dividing by 2 treats a left of 0 and of 1 alike, because both are taken as column 0. For these
  // windows the region export must give the same bytes as the export without a position.
  if (c.window.left / 2 == 0 && c.window.top == 0) {
    EXPECT_EQ(expected.jpeg, corner);  // the plain exports' bytes, as before windows could move
  } else {
    EXPECT_NE(expected.jpeg, corner);
  }
}

// In JpegCentered 64 / 1.5 = 42.67 gives a width of 43 and 43 * 48 / 64 = 32.25 a height of 32, so
// left is (64 - 43) / 2 = 10 and top (48 - 32) / 2 = 8. RightAndBottomEdges fits exactly: left 33
// is taken as 32, and 32 + 32 = 64 and 24 + 24 = 48 are the frame's edges.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegzoomWindows,
    ::testing::Values(
        WindowCase{"CornerAsBefore", false, {"--crop-width", "32", "--left", "0", "--top", "0"}, {0, 0, 32}},
        WindowCase{"LeftOnly", false, {"--crop-width", "32", "--left", "10"}, {10, 0, 32}},
        WindowCase{"TopOnly", false, {"--crop-width", "32", "--top", "7"}, {0, 7, 32}},
        // Left is rounded down to even, as the library does.
        WindowCase{"OddLeft", false, {"--crop-width", "32", "--left=11"}, {10, 0, 32}},
        WindowCase{"RightAndBottomEdges", false, {"--crop-width", "32", "--left", "33", "--top", "24"}, {32, 24, 32}},
        WindowCase{"FullWidthAtLeftOne", false, {"--crop-width", "64", "--left", "1"}, {0, 0, 64}},
        WindowCase{"ZoomPlaced", false, {"--zoom", "3", "--left", "20", "--top", "10"}, {20, 10, 21}},
        WindowCase{"Centered", false, {"--zoom", "2", "--center"}, {16, 12, 32}},
        // 21 wide, 15 high: left (64 - 21) / 2 = 21, taken as 20; top (48 - 15) / 2 = 16.
        WindowCase{"CenteredOddGap", false, {"--crop-width", "21", "--center"}, {20, 16, 21}},
        WindowCase{"JpegPlaced", true, {"--zoom", "2", "--left", "8", "--top", "6"}, {8, 6, 32}},
        WindowCase{"JpegCentered", true, {"--zoom", "1.5", "--center"}, {10, 8, 43}}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// The largest --left, --top and width that a refusal names are exactly the
// library's limits: the tool takes them and gives the region export's bytes,
// and the library refuses one more of each.
TEST_F(JpegzoomTool, RefusedWindowNamesTheLibrarysLimits) {
  constexpr int32_t kWidth = 64, kHeight = 45;
  const Bytes frame = PatternYuy2(kWidth, kHeight, 23);
  WriteBytes(Path("in.yuy2"), frame);
  auto run = [&](int32_t cropWidth, int32_t left, int32_t top) {
    return Run({"--size", "64x45", "--crop-width", std::to_string(cropWidth), "--left", std::to_string(left),
                "--top", std::to_string(top), Path("in.yuy2").string(), Path("out.jpg").string()});
  };
  // Asks the library itself about a window and returns its status, so the limits printed by the
  // tool are measured against the library and not against a formula repeated in the test.
  auto libraryStatus = [&](int32_t cropWidth, int32_t left, int32_t top) {
    int32_t status = 0;
    ZoomRegionWithLibrary(frame, {}, {left, top, cropWidth}, kWidth, kHeight, ZOOM_RANGE_FULL, &status);
    return status;
  };
  // The groups are, in order, the greatest width at the refused position, and the greatest left
  // and top for the requested width. A change to the wording of the message has to be made here
  // too.
  const std::regex limits(R"(it is at most (\d+) wide, and \d+ wide it needs --left at most (\d+) and --top at most (\d+))");
  // At --left 62 --top 44 two columns and one row of the 64x45 frame remain. A window 2 wide is 2
  // * 45 / 64 = 1.4 rows high and does not fit, while one 1 wide needs 0.7 rows. The list mixes
  // odd and even widths because the rounding of left affects how far a window may move.
  for (const int32_t cropWidth : {2, 3, 20, 21, 45, 62, 63, 64}) {  // 1 fits even there
    const RunResult refused = run(cropWidth, 62, 44);
    ASSERT_EQ(refused.exitCode, 5) << cropWidth << ": " << refused.err;
    std::smatch found;
    ASSERT_TRUE(std::regex_search(refused.err, found, limits)) << refused.err;
    const int32_t widest = std::stoi(found[1]), left = std::stoi(found[2]), top = std::stoi(found[3]);
    EXPECT_EQ(libraryStatus(cropWidth, 62, 44), ZOOM_STATUS_BAD_WINDOW) << cropWidth;
    // Each limit is tried from both sides: the named value must work and one more must not. Left
    // and top are exceeded one at a time, with the other at 0, so that each refusal can come only
    // from the limit being tried. For the full width of 64 the left limit is 1, which counts as 0,
    // and 2 is refused.
    EXPECT_EQ(libraryStatus(widest, 62, 44), ZOOM_STATUS_OK) << cropWidth;
    EXPECT_EQ(libraryStatus(widest + 1, 62, 44), ZOOM_STATUS_BAD_WINDOW) << cropWidth;
    EXPECT_EQ(libraryStatus(cropWidth, left + 1, 0), ZOOM_STATUS_BAD_WINDOW) << cropWidth;
    EXPECT_EQ(libraryStatus(cropWidth, 0, top + 1), ZOOM_STATUS_BAD_WINDOW) << cropWidth;
    // Left and top are both at their limits in this run, which shows that the two values in the
    // message can be used together.
    const RunResult taken = run(cropWidth, left, top);
    ASSERT_EQ(taken.exitCode, 0) << cropWidth << ": " << taken.err;
    EXPECT_EQ(ReadBytes(Path("out.jpg")), ZoomRegionWithLibrary(frame, {}, {left, top, cropWidth}, kWidth, kHeight).jpeg)
        << cropWidth;
  }
}

// The odd-width refusal names a --size, and that --size zooms the picture:
// all of it but the last column, as the library does for a larger picture.
TEST_F(JpegzoomTool, OddWidthMessageNamesASizeThatWorks) {
  Bytes oddWidth = LibraryJpeg(32, 16, 4);
  for (size_t i = 0; i + 8 < oddWidth.size(); ++i) {
    // 31 columns need as many coded blocks as 32, since a part of a block takes a whole one. The
    // scan therefore still matches the altered header and decodes without damage.
    if (oddWidth[i] == 0xFF && oddWidth[i + 1] == 0xC0) oddWidth[i + 8] = 31;  // SOF width
  }
  WriteBytes(Path("odd.jpg"), oddWidth);
  const RunResult refused = Run({"--zoom", "2", Path("odd.jpg").string(), Path("o.jpg").string()});
  EXPECT_EQ(refused.exitCode, 5);
  std::smatch found;
  // The size is taken from the message and passed back as it stands, so the advice itself is
  // tested. From a picture 31x16 it must be 30x16, and --zoom 2 then makes the window 30 / 2 = 15
  // wide.
  ASSERT_TRUE(std::regex_search(refused.err, found, std::regex(R"(--size (\d+)x(\d+) zooms)"))) << refused.err;
  const RunResult taken = Run({"--zoom", "2", "--size", found[1].str() + "x" + found[2].str(), Path("odd.jpg").string(),
                               Path("o.jpg").string()});
  ASSERT_EQ(taken.exitCode, 0) << taken.err;
  EXPECT_NE(taken.err.find("the picture is 31x16, larger than the 30x16 frame"), std::string::npos) << taken.err;
  EXPECT_EQ(ReadBytes(Path("o.jpg")), ZoomJpegWithLibrary(oddWidth, 15, 30, 16));
}

// The message leaves out the program's name and the line break, which the test adds before
// comparing the whole of stderr. An empty message marks a run that must succeed without a word.
struct TerminalCase {
  const char* name;
  std::vector<std::string> args;  // before INPUT and OUTPUT
  const char* output;             // OUTPUT, relative to the test's directory unless "-"
  int exitCode;
  const char* message;  // on stderr; "" for none
};

void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.name; }

class JpegzoomOnATerminal : public JpegzoomTool, public ::testing::WithParamInterface<TerminalCase> {};

// With standard output on a terminal, "-" is refused before anything is
// read or written, as compressors refuse; --force writes the JPEG there
// byte for byte, and a file OUTPUT is not affected.
TEST_P(JpegzoomOnATerminal, StandardOutputIsRefusedUnlessForced) {
  const TerminalCase& c = GetParam();
  const Bytes frame = PatternYuy2(16, 8, 5);
  WriteBytes(Path("in.yuy2"), frame);
  std::vector<std::string> args = {"--size", "16x8", "--zoom", "2"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  args.push_back(Path("in.yuy2").string());
  args.push_back(std::string(c.output) == "-" ? "-" : Path(c.output).string());
  // Descriptor 1 is the terminal, and stderr goes to a file, so a refusal can be read apart from
  // any image data that reached the terminal.
  const TerminalRun run = RunOnTerminal(args, 1);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  if (*c.message != '\0') {
    EXPECT_EQ(run.err, std::string("jpegzoom: ") + c.message + "\n");
    EXPECT_EQ(run.shown, "");
    // A refusal must leave no file either. This matters when --yuy2-out goes to the terminal and
    // OUTPUT is an ordinary file: o.jpg must not appear although it could have been written.
    EXPECT_EQ(EntriesBesides({"in.yuy2"}), std::vector<std::string>{});
    return;
  }
  EXPECT_EQ(run.err, "");
  const Bytes expected = ZoomWithLibrary(frame, 8, 16, 8).jpeg;
  const Bytes shown(run.shown.begin(), run.shown.end());
  EXPECT_EQ(std::string(c.output) == "-" ? shown : ReadBytes(Path(c.output)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegzoomOnATerminal,
    ::testing::Values(
        TerminalCase{"Refused", {}, "-", 2,
                     "JPEG data not written to a terminal; redirect standard output, or give --force"},
        TerminalCase{"ZoomedFramesRefused", {"--yuy2-out", "-"}, "o.jpg", 2,
                     "YUY2 data not written to a terminal; redirect standard output, or give --force"},
        TerminalCase{"Forced", {"--force"}, "-", 0, ""},
        TerminalCase{"ForcedShort", {"-f"}, "-", 0, ""},
        TerminalCase{"FileOutput", {}, "o.jpg", 0, ""}),
    [](const ::testing::TestParamInfo<TerminalCase>& info) { return std::string(info.param.name); });

TEST_F(JpegzoomTool, RawVideoGivesOneJpegPerFrameAndTheZoomedFrames) {
  constexpr int32_t kWidth = 24, kHeight = 16, kFrames = 4;
  std::vector<Bytes> frames, jpegs, zoomedFrames;
  for (uint32_t i = 0; i < kFrames; ++i) {
    // The last argument differs from frame to frame, so that a frame left out, repeated or out of
    // order shows up in the comparisons below.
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
  // The segment's length of 6 counts its own two bytes and the four behind them, which look like
  // two end-of-image markers. Splitting at the first FF D9 would cut the frame here; the tool has
  // to step over the segment by its length. It goes in at offset 2, right behind the
  // start-of-image marker.
  const Bytes app = {0xFF, 0xE5, 0x00, 0x06, 0xFF, 0xD9, 0xFF, 0xD9};
  second.insert(second.begin() + 2, app.begin(), app.end());
  WriteBytes(Path("in.mjpeg"), Concatenated({first, second, {0x00, 0x00}, third}));
  const RunResult result = Run({"--zoom", "2", Path("in.mjpeg").string(), Path("out.mjpeg").string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Bytes> outputs = OutputFrames(ReadBytes(Path("out.mjpeg")), 32, 16);
  // The count must be right before the frames are indexed, so this is an ASSERT: with fewer frames
  // the lines below would read past the end of the vector.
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
  // The given 64x16 is wider and lower than the 48x32 picture, so neither number can have come
  // from the header. The window follows the given size too: 64 / 2 = 32 columns instead of 24.
  EXPECT_EQ(OutputFrames(ReadBytes(Path("given.jpg")), 64, 16).size(), 1u);
  EXPECT_EQ(ReadBytes(Path("given.jpg")), ZoomJpegWithLibrary(jpeg, 32, 64, 16));
}

// 16384x16384: GetMaxJPEGSize is 3.27 GB, past the library's 32-bit
// capacity, but the stream fits in it; the tool asks with the largest
// capacity and gets the stream ZoomJPEGRegion makes with that capacity.
TEST_F(JpegzoomTool, FrameWhoseBoundPassesTwoGigabytesIsServed) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "no threads here, and two such frames under the thread sanitizer's shadow take gigabytes";
#endif
  constexpr int32_t kSide = 16384;
  // This is the condition that makes the test worthwhile: if the bound for this size ever fitted
  // in 32 bits, another side would have to be chosen.
  ASSERT_GT(GetMaxJPEGSize(kSide, kSide), INT32_MAX);
  // The input stays tiny and --size alone makes the frame large. The picture fills the top-left
  // corner and the rest is black, which compresses to a stream far below the bound.
  const Bytes jpeg = LibraryJpeg(32, 16, 7);
  WriteBytes(Path("in.jpg"), jpeg);
  const RunResult result = Run({"--size", "16384x16384", "--zoom", "2", Path("in.jpg").string(),
                                Path("out.jpg").string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const Bytes out = ReadBytes(Path("out.jpg"));
  EXPECT_EQ(OutputFrames(out, kSide, kSide).size(), 1u);
  // Left unset, as the tool's buffer is: only what the stream needs is touched.
  const std::unique_ptr<uint8_t[]> expected = std::make_unique_for_overwrite<uint8_t[]>(INT32_MAX);
  // The braces set all members to zero, so those not named below have a defined value. The size
  // members of request and result are then filled in before the call.
  ZoomRequest request{};
  request.size = sizeof request;
  request.jpegData = jpeg.data();
  request.jpegSize = static_cast<int32_t>(jpeg.size());
  request.width = request.height = kSide;
  request.cropWidth = kSide / 2;
  request.zoomedFrameTarget = ZOOM_FRAME_NONE;
  request.outJpeg = expected.get();
  request.outCapacity = INT32_MAX;
  ZoomResult zoomed{};
  zoomed.size = sizeof zoomed;
  // The status is not ZOOM_STATUS_OK because a 32x16 picture does not fill the frame. The JPEG is
  // still complete, and its length is in the result.
  ASSERT_EQ(ZoomJPEGRegion(&request, &zoomed), ZOOM_STATUS_PICTURE_SMALLER);
  // Only the first jpegLength bytes of the buffer were written. The rest is uninitialized and must
  // not be compared.
  EXPECT_EQ(out, Bytes(expected.get(), expected.get() + zoomed.jpegLength));
}

struct ScanLimitCase {
  int scans;
  std::vector<std::string> limit;  // the option, if any
  const char* refusal;             // nullptr: zoomed
};

// Progressive grey JPEGs of 12 and 101 scans under --max-scans and the
// library's default of 100: refused before decoding with exit 4, or zoomed
// as the library zooms them.
TEST_F(JpegzoomTool, MaxScansBoundsTheScansOfAJpeg) {
  // The two limits for 12 scans lie on either side of the boundary: 11 refuses and 12 accepts, so
  // the limit itself is allowed. 101 is one more than the default, and --max-scans=0 asks for that
  // same default instead of lifting the limit.
  const ScanLimitCase cases[] = {
      {12, {"--max-scans", "11"}, "holds more scans than --max-scans 11"},
      {12, {"--max-scans", "12"}, nullptr},
      {101, {}, "holds more scans than the library's limit of 100 (see --max-scans)"},
      {101, {"--max-scans=0"}, "holds more scans than the library's limit of 100 (see --max-scans)"},
      {101, {"--max-scans", "101"}, nullptr},
  };
  for (const ScanLimitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.scans) + " scans" + (c.limit.empty() ? "" : ", " + c.limit.back()));
    const Bytes jpeg = EncodeJpeg(SmoothPicture(32, 16), {.colour = JpegColour::kGrey, .scans = c.scans});
    WriteBytes(Path("in.jpg"), jpeg);
    std::vector<std::string> args = c.limit;
    args.insert(args.end(), {"--zoom", "2", Path("in.jpg").string(), Path("out.jpg").string()});
    const RunResult result = Run(args);
    if (c.refusal != nullptr) {
      EXPECT_EQ(result.exitCode, 4);
      EXPECT_EQ(result.err, "jpegzoom: " + Path("in.jpg").string() + ": frame 1 " + c.refusal + "\n");
      EXPECT_FALSE(fs::exists(Path("out.jpg")));
    } else {
      EXPECT_EQ(result.exitCode, 0) << result.err;
      EXPECT_EQ(ReadBytes(Path("out.jpg")), ZoomJpegWithLibrary(jpeg, 16, 32, 16));
    }
    // The rounds share one output name. Without the removal, a file from a round that succeeded
    // would still be there when a later round checks that a refusal left none; removing a file
    // that does not exist is no error.
    fs::remove(Path("out.jpg"));
  }
}

TEST_F(JpegzoomTool, FormatOptionOverridesTheGuess) {
  // 128 bytes that start like a JPEG, read as one 8x8 YUY2 frame.
  Bytes frame = PatternYuy2(8, 8, 9);
  // These two bytes are the start-of-image marker. A file that starts with them is read as JPEG
  // even when --size is given, so only --format yuy2 makes the tool treat it as pixels.
  frame[0] = 0xFF;
  frame[1] = 0xD8;
  WriteBytes(Path("in.raw"), frame);
  const RunResult result = Run({"--format", "yuy2", "--size", "8x8", "--crop-width", "4",
                                Path("in.raw").string(), Path("out.jpg").string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadBytes(Path("out.jpg")), ZoomWithLibrary(frame, 4, 8, 8).jpeg);
}

// The size of a raw file tells how many frames it holds, so its progress line can show a total and
// the time left. The same line with --quiet, or for a single frame, must not appear at all, which
// is why the terminal's text is compared with an empty string.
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

// A note on a frame takes the progress line off the terminal first, so that
// it has a line of its own.
TEST_F(JpegzoomTool, FrameNotesDoNotRunIntoTheProgressLine) {
  // The third picture is 16x8 in a 32x16 frame, which draws a note after the progress line has
  // already been shown for two frames.
  WriteBytes(Path("in.mjpeg"), Concatenated({LibraryJpeg(32, 16, 1), LibraryJpeg(32, 16, 2), LibraryJpeg(16, 8, 3)}));
  const std::string shown = RunWithTerminalStderr(
      {"--size", "32x16", "--zoom", "2", Path("in.mjpeg").string(), Path("out.mjpeg").string()});
  EXPECT_NE(shown.find("\r2 frames"), std::string::npos) << shown;
  // The carriage return goes back to the first column and the escape sequence erases from there to
  // the end of the line, so nothing of "2 frames" stays beside the note. The progress line must
  // then come back with the new count.
  EXPECT_NE(shown.find("\r\033[Kjpegzoom: " + Path("in.mjpeg").string() + ": frame 3: the picture is 16x8"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("\r3 frames"), std::string::npos) << shown;
}

class JpegzoomInterrupted : public JpegzoomTool, public ::testing::WithParamInterface<int> {};

// The signal is sent the moment the tool holds its temporary file open. The
// input, a sparse file of a million black 1920x1080 frames, is hours of
// work, so the tool is always mid-stream when the signal lands.
TEST_P(JpegzoomInterrupted, RemovesItsTemporaryFile) {
  const int signalNumber = GetParam();
  const rlimit noCore{0, 0};  // several of these signals dump core by default
  // A spawned process inherits its parent's limits, so lowering the limit in the test covers the
  // tool as well. It stays lowered for the rest of the test process.
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
  const fs::path input = Path("long.yuy2");
  { std::ofstream create(input); }
  // 2^20 frames of 1920 * 1080 * 2 = 4147200 bytes make about 4.3 terabytes, which is why the
  // product starts with a 64-bit number. Growing the file leaves a hole that reads as zeros, so
  // the file system has to support sparse files of that size.
  fs::resize_file(input, (1ull << 20) * 2 * 1920 * 1080);
  fs::create_directory(Path("out"));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const pid_t pid = SpawnOnly({"--size", "1920x1080", "--zoom", "2", input.string(),
                               Path("out/out.mjpeg").string()},
                              &actions);
  posix_spawn_file_actions_destroy(&actions);
  // Without this wait the signal could arrive before the temporary file exists, and the empty
  // directory would prove nothing.
  const bool created = WaitForOpenFilesOrExit(pid, Path("out"));
  // The kill and the wait come before the ASSERT on purpose: a failed ASSERT leaves the test at
  // once, and the child would otherwise stay behind. An exit code of 128 plus the signal, 143 for
  // SIGTERM, shows that the signal itself ended the tool and not an ordinary exit after cleaning
  // up.
  kill(pid, signalNumber);
  EXPECT_EQ(WaitForExit(pid), 128 + signalNumber);
  ASSERT_TRUE(created) << "the tool ended before it created its temporary file";
  EXPECT_TRUE(fs::is_empty(Path("out")));
}

// Every signal whose default action ends the process, SIGKILL included, but
// for the faults (SIGSEGV and its kind), which a healthy run does not receive
// from outside.
INSTANTIATE_TEST_SUITE_P(Signals, JpegzoomInterrupted,
                         ::testing::Values(SIGKILL, SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2,
                                           SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                           SIGPROF, SIGPOLL, SIGPWR, SIGRTMIN, SIGRTMAX),
                         [](const ::testing::TestParamInfo<int>& info) {
                           const int signalNumber = info.param;
                           // Real-time signals have no abbreviation to look up, so they are named
                           // by their distance from SIGRTMIN, which itself becomes Rt0.
                           if (signalNumber >= SIGRTMIN) {
                             return "Rt" + std::to_string(signalNumber - SIGRTMIN);
                           }
                           std::string name = sigabbrev_np(signalNumber);
                           // The loop starts at 1 to keep the first capital, so "TERM" becomes
                           // "Term" and the test is called SigTerm.
                           for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(std::tolower(name[i]));
                           return "Sig" + name;
                         });

// SIGKILL cannot be caught, so only a file without a name leaves nothing
// behind: here the tool has frame 1's JPEG in its temporary file and waits on
// a FIFO for frame 2.
TEST_F(JpegzoomTool, KillWhileWaitingForInputLeavesNoFile) {
  ASSERT_EQ(mkfifo(Path("in.fifo").c_str(), 0600), 0);
  fs::create_directory(Path("out"));
  // Read and write: the tool's open finds a writer, and this one never blocks.
  const int writeEnd = open(Path("in.fifo").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writeEnd, 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const pid_t pid = SpawnOnly({"--zoom", "2", Path("in.fifo").string(), Path("out/out.mjpeg").string()}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // Behind the whole first frame comes just the start of a second. As the test keeps the FIFO open
  // for writing, the tool sees no end of file and has to wait for more.
  const Bytes frames = Concatenated({LibraryJpeg(32, 16, 1), {0xFF, 0xD8}});
  ASSERT_EQ(write(writeEnd, frames.data(), frames.size()), static_cast<ssize_t>(frames.size()));
  // The order matters: once the FIFO is drained the tool has taken in all of frame 1, and only
  // then is it asked whether a file in the output directory is open. If the tool ends early,
  // either wait returns false instead of hanging.
  const bool waiting = WaitUntilDrainedOrExit(writeEnd, pid) && WaitForOpenFilesOrExit(pid, Path("out"));
  kill(pid, SIGKILL);
  EXPECT_EQ(WaitForExit(pid), 128 + SIGKILL);
  // The write end must stay open until the tool is dead. Closing it earlier would give the tool an
  // end of file, and it could finish its output before the signal arrived.
  close(writeEnd);
  ASSERT_TRUE(waiting) << "the tool ended before it held frame 1";
  EXPECT_TRUE(fs::is_empty(Path("out")));
}

}  // namespace
}  // namespace jpegzoom::cli
