// SPDX-License-Identifier: BSD-3-Clause
#include "frame_pattern.h"

#include <gtest/gtest.h>

#include "tool_error.h"

namespace jpegzoom::cli {
namespace {

// Checks frame-name patterns in both directions: a text with a digit field is parsed into a
// pattern, which turns frame numbers into names and names back into numbers. A text without a
// field gives no pattern but a plain name, in which %% has become one percent sign. A malformed
// field ends in a thrown ToolError. The tests loop over tables of texts and name the text
// concerned when a check fails.
struct PatternCase {
  const char* text;
  std::vector<int64_t> numbers;
  // Parallel to numbers: names[i] is the spelling of numbers[i]. The field width is a minimum, so
  // %04d still gives 12345 its five digits, and %020d puts one zero before the 19 digits of
  // INT64_MAX.
  std::vector<std::string> names;
};

TEST(FramePattern, NamesFramesAsTheFieldSays) {
  const PatternCase cases[] = {
      {"frame-%04d.jpg", {1, 12, 12345}, {"frame-0001.jpg", "frame-0012.jpg", "frame-12345.jpg"}},
      {"%d", {1, 100}, {"1", "100"}},
      {"dir%%/100%%-%02d%%.jpg", {7}, {"dir%/100%-07%.jpg"}},
      {"%020d", {INT64_MAX}, {"09223372036854775807"}},
  };
  for (const PatternCase& c : cases) {
    std::string plain;
    const std::optional<FramePattern> pattern = ParseFramePattern(c.text, plain);
    ASSERT_TRUE(pattern.has_value()) << c.text;
    for (size_t i = 0; i < c.numbers.size(); ++i) {
      EXPECT_EQ(FrameFileName(*pattern, c.numbers[i]), c.names[i]) << c.text;
    }
  }
}

// A name is frame n's only if FrameFileName spells n so: no extra leading
// zeros, no sign, no frame 0, nothing beyond int64_t.
TEST(FramePattern, FrameNumberOfReadsOnlyTheNamesItGives) {
  struct NumberCase {
    const char* text;
    const char* name;
    std::optional<int64_t> number;
  };
  const NumberCase cases[] = {
      {"frame-%04d.jpg", "frame-0001.jpg", 1},       {"frame-%04d.jpg", "frame-12345.jpg", 12345},
      {"frame-%04d.jpg", "frame-001.jpg", {}},       {"frame-%04d.jpg", "frame-01234.jpg", {}},
      {"frame-%04d.jpg", "frame-0000.jpg", {}},      {"frame-%04d.jpg", "frame--001.jpg", {}},
      {"frame-%04d.jpg", "frame-+001.jpg", {}},      {"frame-%04d.jpg", "frame-0001.jpeg", {}},
      {"frame-%04d.jpg", "frame-.jpg", {}},          {"frame-%04d.jpg", "frame-00x1.jpg", {}},
      {"%d", "7", 7},                                {"%d", "07", {}},
      {"%d", "9223372036854775807", INT64_MAX},      {"%d", "9223372036854775808", {}},
      {"a%da", "a1a", 1},                            {"a%da", "aa", {}},
      {"run-%d/out.jpg", "run-2/out.jpg", 2},
  };
  for (const NumberCase& c : cases) {
    std::string plain;
    const std::optional<FramePattern> pattern = ParseFramePattern(c.text, plain);
    ASSERT_TRUE(pattern.has_value()) << c.text;
    // An empty optional stands for a name the pattern would not give: 9223372036854775808 is
    // INT64_MAX + 1, and "aa" matches the text around the field of a%da but leaves no digits for
    // it.
    EXPECT_EQ(FrameNumberOf(*pattern, c.name), c.number) << c.text << " " << c.name;
  }
}

TEST(FramePattern, NamesWithoutAFieldArePlain) {
  std::string plain;
  EXPECT_FALSE(ParseFramePattern("out.jpg", plain).has_value());
  EXPECT_EQ(plain, "out.jpg");
  EXPECT_FALSE(ParseFramePattern("100%%.jpg", plain).has_value());
  EXPECT_EQ(plain, "100%.jpg");
  // Any name, written as LiteralPatternText writes it, reads back as itself.
  for (const char* name : {"100%.jpg", "a%d.jpg", "x%%y.jpg", "%", "%04d%s", "dir%d/f.jpg"}) {
    // Without the escaping, a%d.jpg would be taken for a pattern and x%%y.jpg would come back with
    // a single percent sign.
    EXPECT_FALSE(ParseFramePattern(LiteralPatternText(name), plain).has_value()) << name;
    EXPECT_EQ(plain, name);
  }
}

// User text is never a format: every other conversion, flag or width is refused.
TEST(FramePattern, RefusesAllButDigitFields) {
  // %021d is one digit wider than the widest field accepted above, %020d; "%0" and "a%" end inside
  // a conversion.
  for (const char* text : {"%s.jpg", "%n", "%x", "%5d", "%-4d", "%ld", "%0d", "%00d", "%021d", "%0",
                           "a%", "%d%d", "%d-%04d", "%1$d", "%*d", "%.3d"}) {
    std::string plain;
    try {
      ParseFramePattern(text, plain);
      // Reached only when the text was accepted; it records the failure and lets the loop go on to
      // the remaining texts.
      ADD_FAILURE() << text << " accepted";
    } catch (const ToolError& error) {
      EXPECT_EQ(error.code, kExitUsage) << text;
      EXPECT_NE(error.message.find(text), std::string::npos) << error.message;
    }
  }
}

}  // namespace
}  // namespace jpegzoom::cli
