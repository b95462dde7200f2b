// SPDX-License-Identifier: BSD-3-Clause
#include "input_files.h"

#include <sys/stat.h>

#include <cerrno>

#include "frame_pattern.h"
#include "tool_error.h"

namespace jpegzoom::cli {
namespace {

// Anything but "no such file" counts, so that an unreadable file or a
// dangling link fails loudly when it is opened instead of ending the
// sequence unseen.
bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

int64_t FirstNumber(const std::string& input, const FramePattern& pattern, std::optional<int32_t> startNumber) {
  if (startNumber) {
    if (Exists(FrameFileName(pattern, *startNumber))) return *startNumber;
    throw ToolError{kExitInputUnreadable, "INPUT pattern '" + input + "' matches no file: " +
                                              FrameFileName(pattern, *startNumber) + " (--start-number " +
                                              std::to_string(*startNumber) + ") does not exist"};
  }
  for (const int64_t number : {0, 1}) {
    if (Exists(FrameFileName(pattern, number))) return number;
  }
  throw ToolError{kExitInputUnreadable, "INPUT pattern '" + input + "' matches no file: neither " +
                                            FrameFileName(pattern, 0) + " nor " + FrameFileName(pattern, 1) +
                                            " exists (--start-number N starts elsewhere)"};
}

}  // namespace

InputFiles FindInputFiles(const std::string& input, std::optional<int32_t> startNumber) {
  if (input == "-" || Exists(input)) return {input, {input}, false};
  std::string plainName;
  const std::optional<FramePattern> pattern = ParseFramePattern(input, plainName, "INPUT pattern");
  if (!pattern) return {input, {plainName}, false};
  InputFiles files{input, {}, true};
  for (int64_t number = FirstNumber(input, *pattern, startNumber);; ++number) {
    std::string path = FrameFileName(*pattern, number);
    if (!Exists(path)) break;
    files.paths.push_back(std::move(path));
  }
  return files;
}

}  // namespace jpegzoom::cli
