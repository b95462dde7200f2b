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
  InputFormat format = InputFormat::kAuto;
  InputRange inputRange = InputRange::kFull;
  int32_t maxScans = 0;  // 0: the library's default
  bool allowUndecodable = false;
  Verbosity verbosity = Verbosity::kNormal;
};

// Throws ToolError with kExitUsage for anything it cannot take.
Options ParseOptions(int argc, char** argv);

const char* UsageText();

// The window width for a frame of `width` pixels: --crop-width as given, or
// width / --zoom rounded to the nearest pixel (halves away from zero).
// Throws ToolError when the result lies outside 0..width.
int32_t ResolveCropWidth(const Options& options, int32_t width);

}  // namespace jpegzoom::cli

#endif
