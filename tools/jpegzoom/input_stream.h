// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_INPUT_STREAM_H
#define JPEGZOOM_TOOLS_INPUT_STREAM_H

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace jpegzoom::cli {

// A file, pipe or device opened for reading, or standard input for "-". Read
// sequentially, never rewound, so that a pipe works like a file. Every failure
// throws ToolError with kExitInputUnreadable and names the input.
class InputStream {
 public:
  explicit InputStream(const std::string& path);
  ~InputStream();
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  const std::string& name() const { return name_; }
  // The length of a regular file; nothing for pipes and devices.
  std::optional<uint64_t> size() const { return size_; }
  uint64_t consumed() const { return consumed_; }

  // Whether the input begins with FF D8; the two bytes are read again later.
  bool StartsWithSoi();
  // Up to `bytes` bytes, as soon as any are there; 0 only at the end.
  size_t ReadSome(uint8_t* into, size_t bytes);
  // Exactly `bytes` bytes unless the input ends first; returns how many.
  size_t ReadFull(uint8_t* into, size_t bytes);

 private:
  [[noreturn]] void Fail(const char* what, int error);
  size_t ReadDescriptor(uint8_t* into, size_t bytes);

  std::string name_;
  int descriptor_ = -1;
  bool owned_ = false;
  std::optional<uint64_t> size_;
  uint64_t consumed_ = 0;
  uint8_t peeked_[2] = {0, 0};
  size_t peekedCount_ = 0;
  bool ended_ = false;
};

}  // namespace jpegzoom::cli

#endif
