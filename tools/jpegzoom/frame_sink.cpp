// SPDX-License-Identifier: BSD-3-Clause
#include "frame_sink.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "file_identity.h"
#include "frame_pattern.h"
#include "output_file.h"
#include "temporary_file_cleanup.h"
#include "tool_error.h"

namespace jpegzoom::cli {
namespace {

// Sends an output's frames to a stream, to one file, or to a new file for each frame, as the path
// decides. OpenFrameSink looks for a number field first; OpenSingleSink then asks the file system
// what the name is. Streams get their bytes at once and have nothing to publish, while files pass
// through OutputFile and need PublishAll to appear. PatternSink goes through both steps for each
// frame: it opens a single sink under the numbered name, writes to it and publishes it.
[[noreturn]] void Fail(const std::string& name, const char* what, int error) {
  throw ToolError{kExitOutputUnwritable, name + ": " + what + ": " + std::strerror(error)};
}

// Standard output, a pipe, a device or a socket: nothing of it is ours to
// replace, so the frames go straight in.
class StreamSink : public FrameSink {
 public:
  StreamSink(std::string name, int descriptor, bool owned)
      : name_(std::move(name)), descriptor_(descriptor), owned_(owned) {}
  ~StreamSink() override {
    if (owned_) close(descriptor_);
  }
  void WriteFrame(std::span<const uint8_t> bytes) override {
    if (const int error = WriteAll(descriptor_, bytes)) Fail(name_, "cannot write", error);
  }
  void Close() override {
    if (!owned_) return;
    // Cleared before the close, so the destructor does not close the same descriptor number again
    // when the close reports an error and Fail throws.
    owned_ = false;
    if (close(descriptor_) != 0) Fail(name_, "cannot write", errno);
  }

 private:
  std::string name_;
  int descriptor_;
  bool owned_;
};

class FileSink : public FrameSink {
 public:
  FileSink(const std::string& name, const std::string& target) : file_(name, target) {}
  void WriteFrame(std::span<const uint8_t> bytes) override { file_.Write(bytes); }
  void Close() override { file_.Close(); }
  void Publish() override { file_.Publish(); }
  void Unpublish() override { file_.Unpublish(); }
  void Settle() override { file_.Settle(); }

 private:
  OutputFile file_;
};

// Declared ahead because PatternSink opens a sink for each frame.
std::unique_ptr<FrameSink> OpenSingleSink(const std::string& path);

class PatternSink : public FrameSink {
 public:
  PatternSink(FramePattern pattern, std::string role, const std::vector<std::string>& inputs)
      : pattern_(std::move(pattern)), role_(std::move(role)) {
    for (const std::string& input : inputs) inputs_.Add({"INPUT", input, true});
  }
  void WriteFrame(std::span<const uint8_t> bytes) override {
    const std::string name = FrameFileName(pattern_, ++frames_);
    inputs_.RefuseSame({role_ + " frame", name, false});
    const std::unique_ptr<FrameSink> sink = OpenSingleSink(name);
    sink->WriteFrame(bytes);
    PublishAll({sink.get()});
  }

 private:
  FramePattern pattern_;
  std::string role_;
  KnownFiles inputs_;
  int64_t frames_ = 0;
};

int ConnectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its terminating zero too, so one exactly as long as sun_path is
  // already refused.
  if (path.size() >= sizeof address.sun_path) Fail(path, "cannot open", ENAMETOOLONG);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) Fail(path, "cannot open", errno);
  if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Kept because close may change errno.
    const int error = errno;
    close(descriptor);
    Fail(path, "cannot open", error);
  }
  return descriptor;
}

std::unique_ptr<FrameSink> OpenSingleSink(const std::string& path) {
  if (path == "-") return std::make_unique<StreamSink>("standard output", STDOUT_FILENO, false);
  struct stat info {};
  // A stat that fails, as for a name that does not exist yet, is no error here; the path goes on
  // to FileSink.
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) Fail(path, "cannot write", EISDIR);
    // A socket in the file system cannot be opened with open(), only connected to.
    if (S_ISSOCK(info.st_mode)) return std::make_unique<StreamSink>(path, ConnectTo(path), true);
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
      const int descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (descriptor < 0) Fail(path, "cannot open", errno);
      return std::make_unique<StreamSink>(path, descriptor, true);
    }
  }
  return std::make_unique<FileSink>(path, ResolveSymlinks(path));
}

}  // namespace

std::unique_ptr<FrameSink> OpenFrameSink(const std::string& path, const std::string& role,
                                         const std::vector<std::string>& inputs) {
  std::string plainName;
  if (std::optional<FramePattern> pattern = ParseFramePattern(path, plainName)) {
    return std::make_unique<PatternSink>(std::move(*pattern), role, inputs);
  }
  return OpenSingleSink(plainName);
}

void PublishAll(const std::vector<FrameSink*>& sinks) {
  for (FrameSink* sink : sinks) sink->Close();
  // Taken after the closes, and lives until the return, so it covers publishing, taking back and
  // settling alike.
  const SignalsHeldBack heldBack;
  size_t published = 0;
  try {
    // published counts the sinks that succeeded. If the third of three throws, it is 2, and the
    // second and then the first are taken back; the one that threw is not.
    for (; published < sinks.size(); ++published) sinks[published]->Publish();
  } catch (...) {
    while (published > 0) sinks[--published]->Unpublish();
    throw;
  }
  // Waits until no Publish can fail any more, since a settled output is not taken back.
  for (FrameSink* sink : sinks) sink->Settle();
}

}  // namespace jpegzoom::cli
