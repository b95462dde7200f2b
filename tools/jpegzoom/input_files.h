// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_INPUT_FILES_H
#define JPEGZOOM_TOOLS_INPUT_FILES_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jpegzoom::cli {

// The files one INPUT stands for, read one after another as one input.
struct InputFiles {
  std::string name;                // the INPUT as given
  std::vector<std::string> paths;  // at least one; "-" is standard input
  bool pattern = false;
};

// INPUT itself, or for a pattern with a frame-number field (in-%04d.jpg, the
// syntax of the output patterns) its files from the first number on, up to
// the first number without one. The first number is `startNumber` or, unset,
// 0 when that file exists and 1 otherwise. A name that is an existing file is
// that file, '%' or not, and a name whose only fields are %% is the file
// with % in their place. Throws ToolError: kExitUsage for a malformed
// pattern, kExitInputUnreadable for one without its first file.
InputFiles FindInputFiles(const std::string& input, std::optional<int32_t> startNumber);

}  // namespace jpegzoom::cli

#endif
