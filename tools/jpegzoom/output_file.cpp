#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "temporary_file_cleanup.h"
#include "tool_error.h"

namespace jpegzoom::cli {
namespace {

// "dir/name" -> "dir/.name.XXXXXX": same directory, so the rename stays on one
// file system and is atomic.
std::string TemporaryTemplateFor(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return directory + "." + name + ".XXXXXX";
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path) {
  InstallTemporaryFileCleanup();
  std::string pattern = TemporaryTemplateFor(path);
  int descriptor = -1;
  {
    const SignalsHeldBack heldBack;
    descriptor = mkstemp(pattern.data());
    if (descriptor >= 0) {
      temporaryPath_ = pattern;
      cleanupSlot_ = RegisterTemporaryFile(temporaryPath_);
    }
  }
  if (descriptor < 0) Fail("cannot create");
  // mkstemp makes the file private; give it the permissions a plain create would.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  file_ = fdopen(descriptor, "wb");
  if (file_ == nullptr) {
    close(descriptor);
    Fail("cannot create");
  }
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Write(const uint8_t* bytes, size_t length) {
  if (std::fwrite(bytes, 1, length, file_) != length) Fail("cannot write");
}

void OutputFile::Commit() {
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) Fail("cannot write");
  const SignalsHeldBack heldBack;
  if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) Fail("cannot write");
  UnregisterTemporaryFile(cleanupSlot_);
  cleanupSlot_ = -1;
  temporaryPath_.clear();
}

void OutputFile::Fail(const char* what) {
  const std::string reason = std::strerror(errno);
  Discard();
  throw ToolError{kExitOutputUnwritable, path_ + ": " + what + ": " + reason};
}

void OutputFile::Discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  const SignalsHeldBack heldBack;
  if (!temporaryPath_.empty()) unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
  UnregisterTemporaryFile(cleanupSlot_);
  cleanupSlot_ = -1;
}

}  // namespace jpegzoom::cli
