// SPDX-License-Identifier: BSD-3-Clause
#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tool_error.h"

namespace jpegzoom::cli {
namespace {

// Turns the command line into an Options value and, once a frame's width is known, the zoom
// options into a window width. ParseOptions pulls words one at a time from an ArgumentReader,
// hands each option's value to a small parser that checks it on its own, and collects the
// remaining words as operands. Rules that involve several options wait until the last word has
// been read, so the order of options does not affect them. Bad input leaves through this function
// as a ToolError with the usage exit code, which means a parser that returns has returned an
// accepted value.
[[noreturn]] void UsageError(const std::string& message) {
  throw ToolError{kExitUsage, message + " (see jpegzoom --help)"};
}

// Accepts a decimal number that fills the whole text. The range test runs on the wider long long,
// so 3000000000 is refused here instead of being cut down by the cast. As strtoll skips leading
// blanks and takes a sign, "+5" passes.
int32_t ParseInt32(std::string_view text, const char* what) {
  // strtoll needs a terminating NUL, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  // strtoll sets errno on overflow but does not reset it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  const long long value = std::strtoll(copy.c_str(), &end, 10);
  // The empty text needs its own test: strtoll then stops at the terminator, just as it does after
  // a complete number, and returns 0.
  if (copy.empty() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) {
    UsageError(std::string(what) + " is not a whole number: '" + copy + "'");
  }
  return static_cast<int32_t>(value);
}

int32_t ParseNonNegative(std::string_view text, const char* what) {
  const int32_t value = ParseInt32(text, what);
  if (value < 0) UsageError(std::string(what) + " takes a whole number of at least 0, got '" + std::string(text) + "'");
  return value;
}

// Splits at the first x, so "640x480" gives 640 and 480. In "640x480x2" the second part is
// "480x2", which ParseInt32 refuses, and "x480" fails on its empty width.
FrameSize ParseSize(std::string_view text) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) UsageError("--size takes WxH, got '" + std::string(text) + "'");
  const FrameSize size{ParseInt32(text.substr(0, x), "--size width"),
                       ParseInt32(text.substr(x + 1), "--size height")};
  if (size.width <= 0 || size.height <= 0) {
    UsageError("--size needs a positive width and height, got '" + std::string(text) + "'");
  }
  return size;
}

// The lower bound of 1 is what keeps the quotient in ResolveCropWidth from exceeding the frame
// width.
double ParseZoom(std::string_view text) {
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // Overflow needs no errno test here: "1e999" becomes infinity, which isfinite refuses along with
  // a typed "inf" or "nan".
  if (copy.empty() || *end != '\0' || !std::isfinite(value) || !(value >= 1.0)) {
    UsageError("--zoom takes a number of at least 1, got '" + copy + "'");
  }
  return value;
}

InputFormat ParseFormat(std::string_view text) {
  if (text == "auto") return InputFormat::kAuto;
  if (text == "jpeg") return InputFormat::kJpeg;
  if (text == "yuy2") return InputFormat::kYuy2;
  // UsageError does not return, so the function needs no return value after it.
  UsageError("--format takes auto, jpeg or yuy2, got '" + std::string(text) + "'");
}

InputRange ParseRange(std::string_view text) {
  if (text == "full") return InputRange::kFull;
  if (text == "limited") return InputRange::kLimited;
  UsageError("--input-range takes full or limited, got '" + std::string(text) + "'");
}

// Walks argv; options that take a value accept both "--opt value" and "--opt=value".
class ArgumentReader {
 public:
  // The views handed out point into argv, which has to outlive the reader.
  ArgumentReader(int argc, char** argv) : argc_(argc), argv_(argv) {}

  // Moves to the next word and splits a long option at its first equals sign: "--zoom=2" becomes
  // "--zoom" with the inline value "2". The index starts at 0 and is raised before use, which
  // skips the program name.
  bool Next() {
    if (++index_ >= argc_) return false;
    current_ = argv_[index_];
    // Without the reset, the inline value of one option would be taken as the value of the next.
    inlineValue_.reset();
    if (current_.starts_with("--")) {
      const size_t equals = current_.find('=');
      if (equals != std::string_view::npos) {
        inlineValue_ = current_.substr(equals + 1);
        current_ = current_.substr(0, equals);
      }
    }
    return true;
  }
  std::string_view Current() const { return current_; }
  bool HasInlineValue() const { return inlineValue_.has_value(); }
  // Call this once per option: without an inline value each call uses up another word of argv.
  // That word is taken even if it starts with a dash, so "--left -5" reaches ParseNonNegative and
  // is refused there as negative. An inline value may be empty, as in "--left=", and is left to
  // the parser to judge.
  std::string_view Value() {
    if (inlineValue_) return *inlineValue_;
    if (index_ + 1 >= argc_) UsageError(std::string(current_) + " needs a value");
    return argv_[++index_];
  }

 private:
  int argc_;
  char** argv_;
  int index_ = 0;
  std::string_view current_;
  std::optional<std::string_view> inlineValue_;
};

}  // namespace

// When an option is repeated the last one wins, and --quiet and --verbose override each other in
// the same way because they set one field. Errors are thrown at the first bad word, so a --help
// after it is not reached.
Options ParseOptions(int argc, char** argv) {
  Options options;
  std::vector<std::string> operands;
  bool onlyOperands = false;
  ArgumentReader args(argc, argv);
  while (args.Next()) {
    const std::string_view arg = args.Current();
    // A lone "-" stands for a standard stream and is an operand, although it starts with a dash.
    if (onlyOperands || arg == "-" || !arg.starts_with("-")) {
      operands.emplace_back(arg);
      continue;
    }
    // Each option that takes no value has to be listed here as well as in the chain below. One
    // missing here would accept "--name=x" and drop the x unnoticed.
    const bool isFlag = arg == "--" || arg == "-h" || arg == "--help" || arg == "-V" ||
                        arg == "--version" || arg == "-q" || arg == "--quiet" || arg == "-v" ||
                        arg == "--verbose" || arg == "--allow-undecodable" || arg == "--center" ||
                        arg == "-f" || arg == "--force";
    if (isFlag && args.HasInlineValue()) UsageError(std::string(arg) + " takes no value");
    if (arg == "--") {
      onlyOperands = true;
    } else if (arg == "-h" || arg == "--help") {
      options.action = Action::kHelp;
      // Returning at once skips the checks after the loop, so --help and --version work without
      // operands or a zoom.
      return options;
    } else if (arg == "-V" || arg == "--version") {
      options.action = Action::kVersion;
      return options;
    } else if (arg == "-q" || arg == "--quiet") {
      options.verbosity = Verbosity::kQuiet;
    } else if (arg == "-v" || arg == "--verbose") {
      options.verbosity = Verbosity::kVerbose;
    } else if (arg == "--allow-undecodable") {
      options.allowUndecodable = true;
    } else if (arg == "-f" || arg == "--force") {
      options.force = true;
    } else if (arg == "--center") {
      options.center = true;
    } else if (arg == "--left") {
      options.left = ParseNonNegative(args.Value(), "--left");
    } else if (arg == "--top") {
      options.top = ParseNonNegative(args.Value(), "--top");
    } else if (arg == "--start-number") {
      options.startNumber = ParseNonNegative(args.Value(), "--start-number");
    } else if (arg == "--size") {
      options.size = ParseSize(args.Value());
    } else if (arg == "--crop-width") {
      // The value is not held against a range yet, because its upper limit is the frame width;
      // ResolveCropWidth does that.
      options.cropWidth = ParseInt32(args.Value(), "--crop-width");
    } else if (arg == "--zoom") {
      options.zoom = ParseZoom(args.Value());
    } else if (arg == "--format") {
      options.format = ParseFormat(args.Value());
    } else if (arg == "--input-range") {
      options.inputRange = ParseRange(args.Value());
    } else if (arg == "--max-scans") {
      options.maxScans = ParseInt32(args.Value(), "--max-scans");
      if (options.maxScans < 0) UsageError("--max-scans takes 0 (the library's default) or more");
    } else if (arg == "--yuy2-out") {
      options.yuy2Output = args.Value();
      // An empty yuy2Output means that no such file is wanted, so an empty name would silently
      // switch the option off.
      if (options.yuy2Output.empty()) UsageError("--yuy2-out needs a file name");
    } else {
      UsageError("unknown option '" + std::string(arg) + "'");
    }
  }
  if (operands.size() < 2) UsageError("needs an INPUT and an OUTPUT file");
  // The two sides are equal when both options are given and when neither is, so one test covers
  // both mistakes. ResolveCropWidth relies on it: without a crop width it reads the zoom
  // unchecked.
  if (options.cropWidth.has_value() == options.zoom.has_value()) {
    UsageError("give exactly one of --crop-width and --zoom");
  }
  // This asks whether the options were given, not what they hold, so "--center --left 0" is
  // refused too.
  if (options.center && (options.left || options.top)) {
    UsageError("--center places the window itself: give it without --left and --top");
  }
  // The last operand is the output and the others are inputs in the order given: "a.jpg b.jpg out"
  // gives the inputs a.jpg and b.jpg. The size check above guarantees at least one input.
  options.output = operands.back();
  operands.pop_back();
  options.inputs = std::move(operands);
  if (options.inputs.size() > 1 && !options.yuy2Output.empty()) {
    UsageError("--yuy2-out takes the frames of one INPUT only");
  }
  return options;
}

// Expects options that passed ParseOptions, so that one of the two fields is set. A width of 1280
// at zoom 1.5 is 853.33 and gives 853; a width of 640 at zoom 2000 is 0.32 and gives 0, which is
// also a valid --crop-width.
int32_t ResolveCropWidth(const Options& options, int32_t width) {
  if (options.cropWidth) {
    if (*options.cropWidth < 0 || *options.cropWidth > width) {
      throw ToolError{kExitUsage, "--crop-width " + std::to_string(*options.cropWidth) +
                                      " lies outside 0.." + std::to_string(width) +
                                      " for a frame " + std::to_string(width) + " pixels wide"};
    }
    return *options.cropWidth;
  }
  // zoom >= 1, so the quotient lies in [0, width] and the rounding stays there.
  return static_cast<int32_t>(std::lround(static_cast<double>(width) / *options.zoom));
}

// The text restates the defaults from Options and the codes from ExitCode, so a change there needs
// one here. The raw string ends at the first closing parenthesis followed by a double quote, a
// pair the text must not contain.
const char* UsageText() {
  return R"(Usage: jpegzoom [options] INPUT OUTPUT
       jpegzoom [options] INPUT... DIRECTORY

Enlarges a window of a picture (the top-left corner unless --left, --top or
--center place it) to the full frame and writes it as JPEG.

INPUT is a JPEG, a Motion-JPEG stream (JPEG frames back to back), or, with
--size, raw YUY2 (one frame or frames back to back); - reads standard input.
INPUT may be a pattern with %d or %0Nd, as for OUTPUT (in-%04d.jpg): its files
are read one after another as one input, from --start-number on to the first
number without a file; a name that is an existing file is that file.
Streams are zoomed frame by frame as they arrive, holding a few frames at most.
Each input frame gives one JPEG; OUTPUT is
  -                  standard output (refused on a terminal, unless --force)
  a FIFO, device or socket
                     written to directly, each frame as soon as it is made
  NAME-%04d.jpg      one file per frame, numbered from 1: %d or %0Nd, and %%
                     for a % (no other % field)
  a directory        the output of each INPUT, under the INPUT's name: a
                     pattern's makes an output pattern there, a file's is
                     kept as it is, % and all; the only choice with several
                     INPUTs
  any other name     a file: the JPEGs back to back (a Motion-JPEG stream for
                     several frames); it appears, or replaces the old file,
                     only once the whole run succeeded, together with a
                     --yuy2-out file or not at all; a symbolic link is
                     followed and the file it leads to replaced
OUTPUT and --yuy2-out may be neither INPUT (nor a file of an INPUT pattern)
nor each other, nor name an input for any frame (exit 2, before anything is
written).

Zoom (exactly one of the first two):
  --crop-width N     width of the window stretched over the frame,
                     0..frame width; its height follows the aspect ratio
  --zoom F           enlargement factor, F >= 1: N = width / F, rounded
  --left X, --top Y  the window's top-left pixel (default 0 0; X is rounded
                     down to even); a window that does not fit the frame is
                     refused (exit 5), saying what would fit
  --center           the window in the middle: X = (width - N) / 2 and
                     Y = (height - window height) / 2, rounded down

Input:
  --size WxH         frame size; required for YUY2, overrides a JPEG's own
  --format FMT       auto (default: JPEG if the input starts with FF D8 or no
                     --size is given, YUY2 otherwise), jpeg or yuy2
  --input-range R    full (default) or limited: Y 16..235 and chroma 16..240,
                     as cameras send YUYV, expanded to the full range JPEG
                     has, so that the picture does not look washed out
  --max-scans N      refuse a JPEG frame of more than N scans (progressive
                     JPEGs), each a pass over the whole picture; 0 (default):
                     the library's limit, 100, far above what cameras write
  --allow-undecodable
                     succeed even when no frame had a picture; such frames
                     come out black, and are named on stderr either way, as
                     are damaged frames and pictures of another size
  --start-number N   an INPUT pattern's first number (default: 0 if that
                     file exists, else 1)

Output:
  --yuy2-out FILE    also write the zoomed YUY2 frames (YUY2 input only), to
                     any kind of OUTPUT above but a directory
  -f, --force        write to standard output also when it is a terminal
                     (refused otherwise, exit 2)

Messages:
  -q, --quiet        no progress line (shown for streams when stderr is a
                     terminal), no notes on frames, no FFmpeg log
  -v, --verbose      FFmpeg's log down to its verbose lines (else its errors)

  -h, --help         this text
  -V, --version      the tool's, the library's and FFmpeg's versions

If the reader of standard output or of a FIFO goes away, jpegzoom ends by
SIGPIPE, as programs in a pipeline do; if SIGPIPE is ignored, it reports
"Broken pipe" and exits 6. File outputs never appear half-written.

Exit codes: 0 done, 2 bad command line, an OUTPUT that is INPUT, or - on a
terminal, 3 input missing or unreadable (or a pattern without its first
file), 4 input not usable (not a JPEG, raw size not a whole number of frames,
a stream ending inside a frame, a frame longer than the decoder takes
(256 MiB), frame size unknown or changing, a picture larger than the library
decodes for the frame, more scans than --max-scans), 5 frame size the library
does not support (odd width, a side over 65535) or a window that does not fit
it, 6 output cannot be written (disk full, broken pipe), 7 the library wrote
no stream, 8 no frame had a picture (see --allow-undecodable).

Examples:
  jpegzoom --zoom 2 photo.jpg photo-2x.jpg
  jpegzoom --size 640x480 --crop-width 320 frame.yuy2 frame.jpg
  jpegzoom --zoom 1.5 camera.mjpeg zoomed.mjpeg
  jpegzoom --size 1280x720 --zoom 4 --yuy2-out zoomed.yuy2 video.yuy2 video.mjpeg
  jpegzoom --zoom 2 camera.mjpeg frame-%04d.jpg
  jpegzoom --zoom 2 --center frame-%04d.jpg zoomed.mjpeg
  jpegzoom --zoom 4 --left 640 --top 360 photo.jpg detail.jpg
  jpegzoom --zoom 2 *.jpg zoomed/
  ffmpeg -f v4l2 -input_format mjpeg -i /dev/video0 -c copy -f mjpeg - |
    jpegzoom --zoom 2 - - | ffplay -f mjpeg -
)";
}

}  // namespace jpegzoom::cli
