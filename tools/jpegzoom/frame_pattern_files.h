// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_FRAME_PATTERN_FILES_H
#define JPEGZOOM_TOOLS_FRAME_PATTERN_FILES_H

#include <cstdint>
#include <string>
#include <vector>

#include "file_identity.h"
#include "frame_pattern.h"

namespace jpegzoom::cli {

// A file that exists under a name the pattern gives frame `number`.
struct FrameFile {
  int64_t number;
  std::string path;
};

// Every such file, by frame number: the directory that holds the pattern's
// field is listed, so the frames of any number are found, not just the first.
std::vector<FrameFile> ExistingFrameFiles(const FramePattern& pattern);

// Throws ToolError with kExitUsage, before anything is written, when a name
// that `pattern` gives any frame is one of `inputs` (the same device and
// inode, links followed). `role` names the pattern in the message.
void RefuseFramePatternOverInputs(const FramePattern& pattern, const std::string& role,
                                  const std::vector<FileIdentity>& inputs);

}  // namespace jpegzoom::cli

#endif
