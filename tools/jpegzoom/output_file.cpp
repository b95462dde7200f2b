// SPDX-License-Identifier: BSD-3-Clause
#include "output_file.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "temporary_file_cleanup.h"
#include "tool_error.h"

namespace jpegzoom::cli {
namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// "dir/name" -> "dir/.name.XXXXXX": same directory, so the rename stays on one
// file system and is atomic.
std::string TemporaryTemplateFor(const std::string& path) {
  const std::string directory = DirectoryOf(path);
  return directory + "." + path.substr(directory.size()) + ".XXXXXX";
}

// A file without a name in the target's directory, which vanishes with the
// process however it ends; nothing (-1) where the file system or the kernel
// has no such files, or /proc is missing to give it a name later.
int OpenUnnamedFile(const std::string& target, mode_t mode) {
  if (access("/proc/self/fd", X_OK) != 0) return -1;
  const std::string directory = DirectoryOf(target);
  return open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

// Gives the unnamed file behind `descriptor` the name `pattern` with its
// XXXXXX made unique, as mkostemp would; returns 0 or the errno.
int LinkUnnamedFile(int descriptor, std::string& pattern) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string source = "/proc/self/fd/" + std::to_string(descriptor);
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint8_t random[6];
    if (getentropy(random, sizeof random) != 0) return errno;
    for (size_t i = 0; i < sizeof random; ++i) {
      pattern[pattern.size() - sizeof random + i] = kLetters[random[i] % (sizeof kLetters - 1)];
    }
    if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, pattern.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// What a plain create would give, or what the file being replaced has.
mode_t ModeFor(const std::string& target) {
  struct stat existing {};
  if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    return existing.st_mode & 07777;
  }
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

int WriteAll(int descriptor, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return 0;
}

OutputFile::OutputFile(std::string name, std::string target)
    : name_(std::move(name)), target_(std::move(target)) {
  InstallTemporaryFileCleanup();
  const mode_t mode = ModeFor(target_);
  descriptor_ = OpenUnnamedFile(target_, mode);
  unnamed_ = descriptor_ >= 0;
  if (!unnamed_) {
    std::string pattern = TemporaryTemplateFor(target_);
    const SignalsHeldBack heldBack;
    descriptor_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor_ >= 0) {
      temporaryPath_ = pattern;
      cleanupSlot_ = RegisterTemporaryFile(temporaryPath_);
    }
  }
  if (descriptor_ < 0) Fail("cannot create", errno);
  // The umask, or mkstemp's private mode, is not what the file is to have.
  fchmod(descriptor_, mode);
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Write(std::span<const uint8_t> bytes) {
  if (const int error = WriteAll(descriptor_, bytes)) Fail("cannot write", error);
}

// An unnamed file gets its temporary name only now, so that until the run
// commits no signal, not even SIGKILL, can leave anything behind.
void OutputFile::Close() {
  if (unnamed_) {
    std::string pattern = TemporaryTemplateFor(target_);
    const SignalsHeldBack heldBack;
    if (const int error = LinkUnnamedFile(descriptor_, pattern)) Fail("cannot write", error);
    temporaryPath_ = pattern;
    cleanupSlot_ = RegisterTemporaryFile(temporaryPath_);
  }
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (close(descriptor) != 0) Fail("cannot write", errno);
}

// Swapping the two names leaves the old file at the temporary path, where
// Unpublish() can swap it back; a file system without the swap gets a plain
// rename, which cannot be undone.
void OutputFile::Publish() {
  // What appeared there since the run began is not ours to replace.
  struct stat existing {};
  if (lstat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    Fail("cannot write", S_ISDIR(existing.st_mode) ? EISDIR : EEXIST);
  }
  if (renameat2(AT_FDCWD, temporaryPath_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
    placed_ = Placed::kOverOldFile;
    return;
  }
  if (errno == ENOENT &&
      renameat2(AT_FDCWD, temporaryPath_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
    placed_ = Placed::kAsNewFile;
    return;
  }
  if (errno != EINVAL && errno != ENOSYS) Fail("cannot write", errno);
  if (std::rename(temporaryPath_.c_str(), target_.c_str()) != 0) Fail("cannot write", errno);
  placed_ = Placed::kForGood;
  Settle();
}

void OutputFile::Unpublish() {
  if (placed_ == Placed::kOverOldFile) {
    renameat2(AT_FDCWD, temporaryPath_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE);
  } else if (placed_ == Placed::kAsNewFile) {
    std::rename(target_.c_str(), temporaryPath_.c_str());
  } else if (placed_ == Placed::kForGood) {
    return;  // nothing left to put back: the new file stays
  }
  placed_ = Placed::kNot;
  Discard();
}

void OutputFile::Settle() {
  if (placed_ == Placed::kOverOldFile) unlink(temporaryPath_.c_str());
  UnregisterTemporaryFile(cleanupSlot_);
  cleanupSlot_ = -1;
  temporaryPath_.clear();
}

void OutputFile::Fail(const char* what, int error) {
  Discard();
  throw ToolError{kExitOutputUnwritable, name_ + ": " + what + ": " + std::strerror(error)};
}

void OutputFile::Discard() {
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  const SignalsHeldBack heldBack;
  if (!temporaryPath_.empty()) unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
  UnregisterTemporaryFile(cleanupSlot_);
  cleanupSlot_ = -1;
}

}  // namespace jpegzoom::cli
