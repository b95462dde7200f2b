#include "output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tool_error.h"

namespace jpegzoom::cli {
namespace {

// Temporary files a signal handler must remove. Fixed storage, because the
// handler may only call async-signal-safe functions.
constexpr int kMaxTemporaryFiles = 4;
constexpr size_t kMaxPathBytes = 4096;
char pendingPaths[kMaxTemporaryFiles][kMaxPathBytes];
volatile sig_atomic_t pendingInUse[kMaxTemporaryFiles];

extern "C" void RemovePendingAndReraise(int signalNumber) {
  for (int i = 0; i < kMaxTemporaryFiles; ++i) {
    if (pendingInUse[i]) unlink(pendingPaths[i]);
  }
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void InstallSignalCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = RemovePendingAndReraise;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored by the parent (nohup, background jobs) stays ignored.
    struct sigaction previous {};
    if (sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signalNumber, &action, nullptr);
  }
}

int RegisterPending(const std::string& path) {
  if (path.size() >= kMaxPathBytes) return -1;
  for (int i = 0; i < kMaxTemporaryFiles; ++i) {
    if (!pendingInUse[i]) {
      std::memcpy(pendingPaths[i], path.c_str(), path.size() + 1);
      pendingInUse[i] = 1;
      return i;
    }
  }
  return -1;
}

void UnregisterPending(int slot) {
  if (slot >= 0) pendingInUse[slot] = 0;
}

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
  InstallSignalCleanup();
  std::string pattern = TemporaryTemplateFor(path);
  const int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) Fail("cannot create");
  temporaryPath_ = pattern;
  cleanupSlot_ = RegisterPending(temporaryPath_);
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
  if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) Fail("cannot write");
  UnregisterPending(cleanupSlot_);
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
  if (!temporaryPath_.empty()) unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
  UnregisterPending(cleanupSlot_);
  cleanupSlot_ = -1;
}

}  // namespace jpegzoom::cli
