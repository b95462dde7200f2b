// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_INPUT_SEQUENCE_H
#define JPEGZOOM_TOOLS_INPUT_SEQUENCE_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "input_files.h"
#include "input_stream.h"

namespace jpegzoom::cli {

// The files of one INPUT, opened one at a time, each read as if it were
// the INPUT alone; its frames are numbered on from the previous file's.
class InputSequence {
 public:
  // Opens the first file.
  explicit InputSequence(InputFiles files);

  // The INPUT as frame notes name it: the pattern, or the one file's name.
  const std::string& name() const { return files_.pattern ? files_.name : current_->name(); }
  // The bytes of all files when each is a regular file; nothing otherwise.
  std::optional<uint64_t> size() const { return size_; }
  uint64_t consumed() const { return finished_ + current_->consumed(); }

  InputStream& current() { return *current_; }
  // Opens the next file; false after the last.
  bool Advance();

 private:
  InputFiles files_;
  size_t index_ = 0;
  std::unique_ptr<InputStream> current_;
  std::optional<uint64_t> size_;
  uint64_t finished_ = 0;
};

}  // namespace jpegzoom::cli

#endif
