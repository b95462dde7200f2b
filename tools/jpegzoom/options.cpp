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

[[noreturn]] void UsageError(const std::string& message) {
  throw ToolError{kExitUsage, message + " (see jpegzoom --help)"};
}

int32_t ParseInt32(std::string_view text, const char* what) {
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(copy.c_str(), &end, 10);
  if (copy.empty() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) {
    UsageError(std::string(what) + " is not a whole number: '" + copy + "'");
  }
  return static_cast<int32_t>(value);
}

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

double ParseZoom(std::string_view text) {
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || *end != '\0' || !std::isfinite(value) || !(value >= 1.0)) {
    UsageError("--zoom takes a number of at least 1, got '" + copy + "'");
  }
  return value;
}

InputFormat ParseFormat(std::string_view text) {
  if (text == "auto") return InputFormat::kAuto;
  if (text == "jpeg") return InputFormat::kJpeg;
  if (text == "yuy2") return InputFormat::kYuy2;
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
  ArgumentReader(int argc, char** argv) : argc_(argc), argv_(argv) {}

  bool Next() {
    if (++index_ >= argc_) return false;
    current_ = argv_[index_];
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

Options ParseOptions(int argc, char** argv) {
  Options options;
  std::vector<std::string> operands;
  bool onlyOperands = false;
  ArgumentReader args(argc, argv);
  while (args.Next()) {
    const std::string_view arg = args.Current();
    if (onlyOperands || arg == "-" || !arg.starts_with("-")) {
      operands.emplace_back(arg);
      continue;
    }
    const bool isFlag = arg == "--" || arg == "-h" || arg == "--help" || arg == "-V" ||
                        arg == "--version" || arg == "-q" || arg == "--quiet" || arg == "-v" ||
                        arg == "--verbose" ||
                        arg == "--allow-undecodable";
    if (isFlag && args.HasInlineValue()) UsageError(std::string(arg) + " takes no value");
    if (arg == "--") {
      onlyOperands = true;
    } else if (arg == "-h" || arg == "--help") {
      options.action = Action::kHelp;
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
    } else if (arg == "--size") {
      options.size = ParseSize(args.Value());
    } else if (arg == "--crop-width") {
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
      if (options.yuy2Output.empty()) UsageError("--yuy2-out needs a file name");
    } else {
      UsageError("unknown option '" + std::string(arg) + "'");
    }
  }
  if (operands.size() < 2) UsageError("needs an INPUT and an OUTPUT file");
  if (options.cropWidth.has_value() == options.zoom.has_value()) {
    UsageError("give exactly one of --crop-width and --zoom");
  }
  options.output = operands.back();
  operands.pop_back();
  options.inputs = std::move(operands);
  if (options.inputs.size() > 1 && !options.yuy2Output.empty()) {
    UsageError("--yuy2-out takes the frames of one INPUT only");
  }
  return options;
}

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

const char* UsageText() {
  return R"(Usage: jpegzoom [options] INPUT OUTPUT
       jpegzoom [options] INPUT... DIRECTORY

Enlarges the top-left part of a picture to the full frame and writes it as JPEG.

INPUT is a JPEG, a Motion-JPEG stream (JPEG frames back to back), or, with
--size, raw YUY2 (one frame or frames back to back); - reads standard input.
Streams are zoomed frame by frame as they arrive, holding a few frames at most.
Each input frame gives one JPEG; OUTPUT is
  -                  standard output
  a FIFO, device or socket
                     written to directly, each frame as soon as it is made
  NAME-%04d.jpg      one file per frame, numbered from 1: %d or %0Nd, and %%
                     for a % (no other % field)
  a directory        the output of each INPUT, under the INPUT's name; the
                     only choice with several INPUTs
  any other name     a file: the JPEGs back to back (a Motion-JPEG stream for
                     several frames); it appears, or replaces the old file,
                     only once the whole run succeeded, together with a
                     --yuy2-out file or not at all; a symbolic link is
                     followed and the file it leads to replaced
OUTPUT and --yuy2-out may be neither INPUT nor each other, nor name INPUT for
any frame (exit 2, before anything is written).

Zoom (exactly one):
  --crop-width N     width of the top-left window stretched over the frame,
                     0..frame width; its height follows the aspect ratio
  --zoom F           enlargement factor, F >= 1: N = width / F, rounded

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

Output:
  --yuy2-out FILE    also write the zoomed YUY2 frames (YUY2 input only), to
                     any kind of OUTPUT above but a directory

Messages:
  -q, --quiet        no progress line (shown for streams when stderr is a
                     terminal), no notes on frames, no FFmpeg log
  -v, --verbose      FFmpeg's log down to its verbose lines (else its errors)

  -h, --help         this text
  -V, --version      the tool's, the library's and FFmpeg's versions

If the reader of standard output or of a FIFO goes away, jpegzoom ends by
SIGPIPE, as programs in a pipeline do; if SIGPIPE is ignored, it reports
"Broken pipe" and exits 6. File outputs never appear half-written.

Exit codes: 0 done, 2 bad command line or an OUTPUT that is INPUT, 3 input
missing or unreadable, 4 input not usable (not a JPEG, raw size not a whole
number of frames, a stream ending inside a frame, a frame longer than the
decoder takes (256 MiB), frame size unknown or changing, a picture larger
than the library decodes for the frame, more scans than --max-scans), 5 frame
size the library does not support (odd width, a side over 65535), 6 output
cannot be written (disk full, broken pipe), 7 the library wrote no stream,
8 no frame had a picture (see --allow-undecodable).

Examples:
  jpegzoom --zoom 2 photo.jpg photo-2x.jpg
  jpegzoom --size 640x480 --crop-width 320 frame.yuy2 frame.jpg
  jpegzoom --zoom 1.5 camera.mjpeg zoomed.mjpeg
  jpegzoom --size 1280x720 --zoom 4 --yuy2-out zoomed.yuy2 video.yuy2 video.mjpeg
  jpegzoom --zoom 2 camera.mjpeg frame-%04d.jpg
  jpegzoom --zoom 2 *.jpg zoomed/
  ffmpeg -f v4l2 -input_format mjpeg -i /dev/video0 -c copy -f mjpeg - |
    jpegzoom --zoom 2 - - | ffplay -f mjpeg -
)";
}

}  // namespace jpegzoom::cli
