// SPDX-License-Identifier: BSD-3-Clause
#include "frame_pattern.h"

#include <charconv>

#include "tool_error.h"

namespace jpegzoom::cli {
namespace {

// Splits an output name around its frame-number field and puts the two halves back around a number
// for each frame. The parser gathers literal text, hands it over as the part before when it meets
// the field, then starts afresh for the part after. A name without a field yields no pattern, and
// plainName is touched only if the name held a '%'.
constexpr int kMaxDigits = 20;  // every int64_t fits

[[noreturn]] void Refuse(const std::string& kind, const std::string& text, const std::string& why) {
  throw ToolError{kExitUsage, kind + " '" + text + "': " + why +
                                  " (only %d, %0Nd and %% may follow a %)"};
}

}  // namespace

// Read character by character, never handed to a printf-style function.
std::optional<FramePattern> ParseFramePattern(const std::string& text, std::string& plainName,
                                              const std::string& kind) {
  if (text.find('%') == std::string::npos) {
    plainName = text;
    return std::nullopt;
  }
  FramePattern pattern;
  bool haveField = false;
  std::string literal;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') {
      literal += text[at];
      continue;
    }
    if (at + 1 < text.size() && text[at + 1] == '%') {
      literal += '%';
      ++at;
      continue;
    }
    size_t end = at + 1;
    int digits = 0;
    if (end < text.size() && text[end] == '0') {
      ++end;
      const size_t firstDigit = end;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - firstDigit < 3) {
        digits = digits * 10 + (text[end] - '0');
        ++end;
      }
      if (end == firstDigit || digits < 1 || digits > kMaxDigits) {
        Refuse(kind, text, "%0Nd needs N from 1 to " + std::to_string(kMaxDigits));
      }
    }
    if (end >= text.size()) Refuse(kind, text, "it ends inside a field");
    if (text[end] != 'd') Refuse(kind, text, std::string("'") + text[end] + "' in a field");
    if (haveField) Refuse(kind, text, "more than one frame-number field");
    haveField = true;
    pattern.before = literal;
    pattern.digits = digits;
    literal.clear();
    at = end;
  }
  if (!haveField) {
    plainName = literal;
    return std::nullopt;
  }
  pattern.after = literal;
  return pattern;
}

std::string LiteralPatternText(std::string_view name) {
  std::string text;
  for (const char c : name) {
    text += c;
    if (c == '%') text += '%';
  }
  return text;
}

std::string FrameFileName(const FramePattern& pattern, int64_t number) {
  std::string digits = std::to_string(number);
  // Padding only widens: with four digits 7 becomes 0007, while 12345 stays whole.
  if (digits.size() < static_cast<size_t>(pattern.digits)) {
    digits.insert(0, static_cast<size_t>(pattern.digits) - digits.size(), '0');
  }
  return pattern.before + digits + pattern.after;
}

std::optional<int64_t> FrameNumberOf(const FramePattern& pattern, std::string_view name) {
  if (name.size() <= pattern.before.size() + pattern.after.size() || !name.starts_with(pattern.before) ||
      !name.ends_with(pattern.after)) {
    return std::nullopt;
  }
  const std::string_view digits =
      name.substr(pattern.before.size(), name.size() - pattern.before.size() - pattern.after.size());
  int64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size() || number < 1) return std::nullopt;
  // Leading zeros beyond the padding, or a sign, name no frame.
  if (FrameFileName(pattern, number) != name) return std::nullopt;
  return number;
}

}  // namespace jpegzoom::cli
