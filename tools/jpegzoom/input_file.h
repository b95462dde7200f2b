#ifndef JPEGZOOM_TOOLS_INPUT_FILE_H
#define JPEGZOOM_TOOLS_INPUT_FILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace jpegzoom::cli {

// A regular file opened for reading; every failure throws ToolError with
// kExitInputUnreadable and names the file.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& path() const { return path_; }
  uint64_t size() const { return size_; }

  // Looks at the first two bytes without consuming them.
  bool StartsWithSoi();
  void ReadExactly(uint8_t* into, size_t bytes);
  std::vector<uint8_t> ReadAll();

 private:
  [[noreturn]] void Fail(const char* what);

  std::string path_;
  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
};

}  // namespace jpegzoom::cli

#endif
