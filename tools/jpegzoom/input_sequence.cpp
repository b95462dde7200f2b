// SPDX-License-Identifier: BSD-3-Clause
#include "input_sequence.h"

#include <sys/stat.h>

namespace jpegzoom::cli {

InputSequence::InputSequence(InputFiles files)
    : files_(std::move(files)), current_(std::make_unique<InputStream>(files_.paths.front())) {
  size_ = current_->size();
  for (size_t i = 1; i < files_.paths.size() && size_; ++i) {
    struct stat info {};
    if (stat(files_.paths[i].c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      *size_ += static_cast<uint64_t>(info.st_size);
    } else {
      size_.reset();
    }
  }
}

bool InputSequence::Advance() {
  if (index_ + 1 >= files_.paths.size()) return false;
  std::unique_ptr<InputStream> next = std::make_unique<InputStream>(files_.paths[index_ + 1]);
  finished_ += current_->consumed();
  current_ = std::move(next);
  ++index_;
  return true;
}

}  // namespace jpegzoom::cli
