// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_OPTIONS_H
#define JPEGZOOM_TOOLS_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ffmpeg_host.h"

namespace jpegzoom::cli {

struct FrameSize {
  int32_t width = 0;
  int32_t height = 0;
};

enum class InputFormat { kAuto, kJpeg, kYuy2 };
enum class InputRange { kFull, kLimited };
enum class Action { kRun, kHelp, kVersion };

struct Options {
  Action action = Action::kRun;
  std::vector<std::string> inputs;  // "-": standard input
  std::string output;               // "-": standard output; a directory for several inputs
  std::string yuy2Output;  // empty: not written
  std::optional<FrameSize> size;
  std::optional<int32_t> cropWidth;
  std::optional<double> zoom;
  // The window's top-left pixel; --center puts the window in the middle.
  std::optional<int32_t> left;
  std::optional<int32_t> top;
  bool center = false;
  // For INPUT patterns: the first frame's number; unset, 0 or else 1.
  std::optional<int32_t> startNumber;
  InputFormat format = InputFormat::kAuto;
  InputRange inputRange = InputRange::kFull;
  int32_t maxScans = 0;  // 0: the library's default
  bool allowUndecodable = false;
  bool force = false;  // write to standard output also on a terminal
  Verbosity verbosity = Verbosity::kNormal;
};

// Throws ToolError with kExitUsage for anything it cannot take.
Options ParseOptions(int argc, char** argv);

const char* UsageText();

// The window width for a frame of `width` pixels: --crop-width as given, or
// width / --zoom rounded to the nearest pixel (halves away from zero).
// Throws ToolError when the result lies outside 0..width.
int32_t ResolveCropWidth(const Options& options, int32_t width);

// The window handed to the region exports, in the frame's pixels.
struct Window {
  int32_t left = 0;
  int32_t top = 0;
  int32_t cropWidth = 0;
};

// The width from ResolveCropWidth, placed at --left and --top (0 unless
// given) or, with --center, in the middle of the frame: left and top are
// (frame - window) / 2 rounded down, the window's height being
// cropWidth x height / width rounded down, as the library takes it.
// A window that does not lie inside the frame by the library's rules
// throws ToolError with kExitSizeRejected, saying what would fit.
// (zoom_window.cpp)
Window ResolveWindow(const Options& options, FrameSize frame);

}  // namespace jpegzoom::cli

#endif
