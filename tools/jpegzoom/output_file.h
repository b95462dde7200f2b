#ifndef JPEGZOOM_TOOLS_OUTPUT_FILE_H
#define JPEGZOOM_TOOLS_OUTPUT_FILE_H

#include <cstdint>
#include <cstdio>
#include <string>

namespace jpegzoom::cli {

// Writes to a temporary file beside `path` and renames it to `path` in
// Commit(), so that a failed or interrupted run leaves no partial output: the
// destructor, and any signal that ends the tool, remove the temporary file.
// Failures throw ToolError with kExitOutputUnwritable.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const uint8_t* bytes, size_t length);
  void Commit();

 private:
  [[noreturn]] void Fail(const char* what);
  void Discard();

  std::string path_;
  std::string temporaryPath_;
  std::FILE* file_ = nullptr;
  int cleanupSlot_ = -1;
};

}  // namespace jpegzoom::cli

#endif
