/*
 * Opens one regular file through stdio and notes its size at once, which ReadAll later uses as the
 * number of bytes to fetch. StartsWithSoi goes back to the start, so ReadAll can follow it.
 * Failures end in Fail, which takes its reason from errno.
 */
#include "input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tool_error.h"

namespace jpegzoom::cli {

InputFile::InputFile(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) Fail("cannot open");
  struct stat info {};
  if (fstat(fileno(file_), &info) != 0) Fail("cannot read");
  if (!S_ISREG(info.st_mode)) {
    // fstat succeeded and left no reason in errno, so one is set for Fail to report.
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    Fail("cannot read");
  }
  size_ = static_cast<uint64_t>(info.st_size);
}

InputFile::~InputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool InputFile::StartsWithSoi() {
  uint8_t head[2] = {0, 0};
  const size_t got = std::fread(head, 1, 2, file_);
  if (std::ferror(file_) || std::fseek(file_, 0, SEEK_SET) != 0) Fail("cannot read");
  return got == 2 && head[0] == 0xFF && head[1] == 0xD8;
}

void InputFile::ReadExactly(uint8_t* into, size_t bytes) {
  if (std::fread(into, 1, bytes, file_) != bytes) {
    // Reaching the end of the file is no stdio error and errno may be stale; zero makes Fail say
    // that the file ended early.
    if (!std::ferror(file_)) errno = 0;
    Fail("cannot read");
  }
}

std::vector<uint8_t> InputFile::ReadAll() {
  std::vector<uint8_t> bytes(size_);
  ReadExactly(bytes.data(), bytes.size());
  return bytes;
}

void InputFile::Fail(const char* what) {
  const std::string reason = errno != 0 ? std::strerror(errno) : "file ended early";
  // The destructor does not run when the constructor throws.
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  throw ToolError{kExitInputUnreadable, path_ + ": " + what + ": " + reason};
}

}  // namespace jpegzoom::cli
