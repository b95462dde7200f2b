// SPDX-License-Identifier: BSD-3-Clause
// Frame-pattern parsing on any text: it is refused with a usage error that
// quotes it, read as a plain name (each %% a %) that LiteralPatternText
// writes back to a text naming it, or a pattern whose names read back to
// their numbers and which, written out again, parses to itself. Input: the
// pattern text, then after a NUL byte a name to read back.
#include <cstdlib>
#include <string>

#include "frame_pattern.h"
#include "tool_error.h"

namespace {

using namespace jpegzoom::cli;

std::string Unescaped(const std::string& text) {
  std::string literal;
  for (size_t at = 0; at < text.size(); ++at) {
    literal += text[at];
    if (text[at] == '%') ++at;  // a plain name has only %% fields
  }
  return literal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string text = input.substr(0, nul);
  const std::string name = nul == std::string::npos ? "" : input.substr(nul + 1);
  std::string plainName;
  std::optional<FramePattern> pattern;
  try {
    pattern = ParseFramePattern(text, plainName);
  } catch (const ToolError& error) {
    if (error.code != kExitUsage || error.message.find("'" + text + "'") == std::string::npos) std::abort();
    return 0;
  }
  if (!pattern) {
    if (plainName != Unescaped(text)) std::abort();
    // Written out as a literal, the name reads back as itself.
    std::string again;
    if (ParseFramePattern(LiteralPatternText(plainName), again) || again != plainName) std::abort();
    return 0;
  }
  uint64_t mixed = 0;
  for (const char c : name) mixed = mixed * 131 + static_cast<uint8_t>(c);
  for (const int64_t number : {int64_t{1}, int64_t{9}, int64_t{10}, int64_t{12345}, INT64_MAX,
                               static_cast<int64_t>(mixed % INT64_MAX) + 1}) {
    if (FrameNumberOf(*pattern, FrameFileName(*pattern, number)) != number) std::abort();
  }
  if (const std::optional<int64_t> number = FrameNumberOf(*pattern, name)) {
    if (*number < 1 || FrameFileName(*pattern, *number) != name) std::abort();
  }
  const std::string field = pattern->digits == 0 ? "%d" : "%0" + std::to_string(pattern->digits) + "d";
  std::string again;
  const std::optional<FramePattern> reparsed = ParseFramePattern(
      LiteralPatternText(pattern->before) + field + LiteralPatternText(pattern->after), again);
  if (!reparsed || reparsed->before != pattern->before || reparsed->after != pattern->after ||
      reparsed->digits != pattern->digits) {
    std::abort();
  }
  return 0;
}
