// SPDX-License-Identifier: BSD-3-Clause
#include "frame_pattern_files.h"

#include <algorithm>
#include <filesystem>

#include "tool_error.h"

namespace jpegzoom::cli {

namespace fs = std::filesystem;

std::vector<FrameFile> ExistingFrameFiles(const FramePattern& pattern) {
  // The field lies in one component of the path, "dir/" + component + rest.
  const size_t slash = pattern.before.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : pattern.before.substr(0, slash + 1);
  const size_t restAt = std::min(pattern.after.find('/'), pattern.after.size());
  const FramePattern component{pattern.before.substr(directory.size()), pattern.after.substr(0, restAt),
                               pattern.digits};
  const std::string rest = pattern.after.substr(restAt);
  std::vector<FrameFile> files;
  std::error_code error;
  for (fs::directory_iterator entry(directory.empty() ? "." : directory, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (const std::optional<int64_t> number = FrameNumberOf(component, name)) {
      const std::string path = directory + name + rest;
      std::error_code missing;
      if (fs::exists(path, missing)) files.push_back({*number, path});
    }
  }
  std::sort(files.begin(), files.end(), [](const FrameFile& a, const FrameFile& b) { return a.number < b.number; });
  return files;
}

void RefuseFramePatternOverInputs(const FramePattern& pattern, const std::string& role,
                                  const std::vector<FileIdentity>& inputs) {
  for (const FrameFile& file : ExistingFrameFiles(pattern)) {
    const std::optional<FileIdentity> identity = FileIdentityOf({role + " frame", file.path, false});
    if (!identity) continue;
    for (const FileIdentity& input : inputs) {
      if (identity->device == input.device && identity->inode == input.inode) {
        throw ToolError{kExitUsage, identity->description + " is the same file as " + input.description +
                                        "; nothing written"};
      }
    }
  }
}

}  // namespace jpegzoom::cli
