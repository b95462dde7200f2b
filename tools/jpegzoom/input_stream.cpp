// SPDX-License-Identifier: BSD-3-Clause
#include "input_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tool_error.h"

namespace jpegzoom::cli {

// Reads one descriptor strictly forward, with a look-ahead of at most two bytes. StartsWithSoi
// fills peeked_, ReadSome hands those bytes out before it turns to the descriptor again, and
// ReadFull loops over ReadSome, so a peek loses nothing. ReadDescriptor alone calls read, and
// errors leave through Fail.
InputStream::InputStream(const std::string& path) : name_(path == "-" ? "standard input" : path) {
  if (path == "-") {
    descriptor_ = STDIN_FILENO;
  } else {
    descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0) Fail("cannot open", errno);
    owned_ = true;
  }
  struct stat info {};
  if (fstat(descriptor_, &info) != 0) Fail("cannot read", errno);
  if (S_ISDIR(info.st_mode)) Fail("cannot read", EISDIR);
  if (S_ISREG(info.st_mode)) size_ = static_cast<uint64_t>(info.st_size);
}

InputStream::~InputStream() {
  if (owned_) close(descriptor_);
}

// Loops because a pipe may deliver FF and D8 in separate reads. consumed_ stays as it is: the
// bytes count once ReadSome hands them out.
bool InputStream::StartsWithSoi() {
  while (peekedCount_ < 2) {
    const size_t got = ReadDescriptor(peeked_ + peekedCount_, 2 - peekedCount_);
    if (got == 0) break;
    peekedCount_ += got;
  }
  return peekedCount_ == 2 && peeked_[0] == 0xFF && peeked_[1] == 0xD8;
}

size_t InputStream::ReadSome(uint8_t* into, size_t bytes) {
  if (bytes == 0) return 0;
  size_t got = 0;
  if (peekedCount_ > 0) {
    // Peeked bytes make a short read of their own: asked for 65536 after a peek, this returns 2.
    got = bytes < peekedCount_ ? bytes : peekedCount_;
    std::memcpy(into, peeked_, got);
    std::memmove(peeked_, peeked_ + got, peekedCount_ - got);
    peekedCount_ -= got;
  } else {
    got = ReadDescriptor(into, bytes);
  }
  consumed_ += got;
  return got;
}

// A terminal gives more after an end of input: once is all the tool takes.
size_t InputStream::ReadDescriptor(uint8_t* into, size_t bytes) {
  if (ended_) return 0;
  ssize_t got;
  while ((got = read(descriptor_, into, bytes)) < 0 && errno == EINTR) {
  }
  if (got < 0) Fail("cannot read", errno);
  if (got == 0) ended_ = true;
  return static_cast<size_t>(got);
}

size_t InputStream::ReadFull(uint8_t* into, size_t bytes) {
  size_t done = 0;
  while (done < bytes) {
    const size_t got = ReadSome(into + done, bytes - done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

void InputStream::Fail(const char* what, int error) {
  // The destructor does not run when the constructor throws.
  if (owned_) close(descriptor_);
  // Cleared because a throw from a later read does run the destructor, which would close the
  // descriptor a second time.
  owned_ = false;
  throw ToolError{kExitInputUnreadable, name_ + ": " + what + ": " + std::strerror(error)};
}

}  // namespace jpegzoom::cli
