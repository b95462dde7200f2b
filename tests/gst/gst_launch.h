// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_GST_GST_LAUNCH_H
#define JPEGZOOM_TESTS_GST_GST_LAUNCH_H

// gst-launch-1.0 and gst-inspect-1.0 as a user runs them, with the build
// tree's plugin (the environment the test binary's main set up).
#include <filesystem>
#include <string>
#include <vector>

namespace jpegzoom::testing {

struct ToolRun {
  int exitCode = -1;  // 128 + the signal that ended it
  std::string out;    // what it wrote to stdout
  std::string err;    // and to stderr
};

// Whether the tools can load the build tree's plugin: not when it is built
// with AddressSanitizer, whose runtime a plain program does not load first.
bool ToolsCanLoadThePlugin();

// `arguments` is split at spaces; `env`'s NAME=value entries are added to
// the test's environment, or replace its own.
ToolRun RunGstTool(const std::string& program, const std::string& arguments,
                   const std::vector<std::string>& env = {});
inline ToolRun RunGstLaunch(const std::string& pipeline, const std::vector<std::string>& env = {}) {
  return RunGstTool("gst-launch-1.0", pipeline, env);
}

// A temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  std::string Name(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

}  // namespace jpegzoom::testing

#endif
