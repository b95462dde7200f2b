// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_FRAME_PATTERN_H
#define JPEGZOOM_TOOLS_FRAME_PATTERN_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jpegzoom::cli {

// A file name with one frame-number field, "frame-%04d.jpg": %d or %0Nd (the
// number padded with zeros to N digits) and %% for a literal %.
struct FramePattern {
  std::string before;
  std::string after;
  int digits = 0;  // 0 for %d
};

// Nothing for a text without a number field: a plain name, returned through
// `plainName` with each %% read as %. Anything else after a '%', or a second
// number field, throws ToolError with kExitUsage, naming the text as `kind`.
std::optional<FramePattern> ParseFramePattern(const std::string& text, std::string& plainName,
                                              const std::string& kind = "output pattern");

// `name` with each % doubled: the text that ParseFramePattern reads back as
// the plain name `name`, whatever it holds.
std::string LiteralPatternText(std::string_view name);

// The name for `number` (>= 0; output frames count from 1).
std::string FrameFileName(const FramePattern& pattern, int64_t number);

// The frame whose name `name` is, as FrameFileName spells it; nothing for a
// name it gives no frame.
std::optional<int64_t> FrameNumberOf(const FramePattern& pattern, std::string_view name);

}  // namespace jpegzoom::cli

#endif
