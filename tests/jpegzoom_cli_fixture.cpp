// SPDX-License-Identifier: BSD-3-Clause
#include "jpegzoom_cli_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <pty.h>
#include <termios.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "jpeg_stream.h"

// Launches commands as child processes for tests and gathers their exit codes and output, with
// files kept in a temporary directory that lives from SetUp to TearDown. Output is caught in
// files, through pipes or on a pseudo-terminal, depending on the runner. Where pipes or a terminal
// are used, the parent closes its copies of the child's ends and drains the output before waiting,
// since otherwise the reads might not end or the child could block on a full buffer.
extern char** environ;

namespace jpegzoom::cli {

using jpegzoom::stream::JpegFrame;
using jpegzoom::stream::SplitJpegStream;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes ReadBytes(const fs::path& path) {
  const std::string text = ReadText(path);
  return Bytes(text.begin(), text.end());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reaps the child, so it may be called once per pid. A signal death is reported the way shells do:
// signal 11 gives 139. The second value is the peak resident set size.
ChildExit WaitForChild(pid_t pid) {
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), usage.ru_maxrss};
}

int WaitForExit(pid_t pid) { return WaitForChild(pid).code; }

namespace {

// Checks `done` each time the child could have moved on, until it holds or
// the child ends: the pause between checks only spares the processor.
bool WaitForOrExit(pid_t pid, const std::function<bool()>& done) {
  // A pidfd turns readable when the child ends, and polling it does not reap the child, so its
  // exit status can still be collected later.
  const int childEnded = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  EXPECT_GE(childEnded, 0) << std::strerror(errno);
  bool held = false;
  for (;;) {
    if ((held = done())) break;
    pollfd wait = {childEnded, POLLIN, 0};
    if (poll(&wait, 1, 1) > 0) break;
  }
  close(childEnded);
  // The child may have met the condition between the last check and its end, so it is checked once
  // more.
  return held || done();
}

}  // namespace

// An empty pipe shows that the reader has taken the bytes, not that it has finished working on
// them.
bool WaitUntilDrainedOrExit(int writeEnd, pid_t pid) {
  return WaitForOrExit(pid, [writeEnd] {
    int unread = 0;
    return ioctl(writeEnd, FIONREAD, &unread) == 0 && unread == 0;
  });
}

bool WaitForOpenFilesOrExit(pid_t pid, const fs::path& directory, int count) {
  const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
  // The links under /proc hold resolved paths, so the directory is resolved too. The trailing
  // slash keeps a sibling such as "dir2" from matching "dir".
  const std::string prefix = fs::canonical(directory).string() + "/";
  return WaitForOrExit(pid, [&] {
    std::error_code error;
    int open = 0;
    for (const auto& entry : fs::directory_iterator(descriptors, error)) {
      const std::string target = fs::read_symlink(entry.path(), error).string();
      // A descriptor can close between being listed and being read; the error then just leaves it
      // out of the count.
      if (!error && target.starts_with(prefix)) ++open;
    }
    return open >= count;
  });
}

Command Tool(std::vector<std::string> args) { return {JPEGZOOM_CLI, std::move(args)}; }

// A stream that splits into no frames fails no check here, so callers must test the number of
// frames. The checks are EXPECTs because ASSERT cannot be used in a function that returns a value.
std::vector<Bytes> OutputFrames(const Bytes& stream, int32_t width, int32_t height) {
  std::vector<Bytes> frames;
  for (const JpegFrame& frame : SplitJpegStream(stream)) {
    const Bytes bytes(stream.begin() + static_cast<std::ptrdiff_t>(frame.offset),
                      stream.begin() + static_cast<std::ptrdiff_t>(frame.offset + frame.length));
    EXPECT_TRUE(frame.hasFrameHeader);
    EXPECT_EQ(frame.width, width);
    EXPECT_EQ(frame.height, height);
    EXPECT_GE(bytes.size(), 4u);
    if (bytes.size() >= 4) {
      EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
      EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
    }
    frames.push_back(bytes);
  }
  return frames;
}

void JpegzoomTool::SetUp() {
  // The test writes into pipes whose reader may be gone: it wants EPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::string pattern = (fs::temp_directory_path() / "jpegzoom-cli-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so `pattern` holds the real name afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
}

void JpegzoomTool::TearDown() { fs::remove_all(dir_); }

pid_t JpegzoomTool::Spawn(const Command& command, posix_spawn_file_actions_t* actions,
                          bool sigpipeIgnored, char* const* environment) {
  std::vector<std::string> argv = {command.program};
  argv.insert(argv.end(), command.args.begin(), command.args.end());
  std::vector<char*> pointers;
  // These pointers reach into the strings of `argv`, which must not change from here until the
  // spawn.
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  // Signals the test runner ignores are not the child's to inherit.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigfillset(&defaults);
  // An ignored signal stays ignored across exec, and SetUp ignores SIGPIPE, so leaving it out of
  // the reset set passes that on to the child.
  if (sigpipeIgnored) sigdelset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, command.program.c_str(), actions, &attributes, pointers.data(),
                        environment != nullptr ? environment : environ), 0)
      << command.program;
  posix_spawnattr_destroy(&attributes);
  return pid;
}

std::string JpegzoomTool::Expanded(const std::string& text) const {
  std::string expanded;
  for (size_t at = 0; at < text.size(); ++at) {
    // Only an @ at the start or after a space or single quote stands for the directory: "@in.jpg"
    // becomes the path of in.jpg inside it, while "a@b" is left alone.
    if (text[at] == '@' && (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\'')) {
      expanded += (dir_ / "").string();
    } else {
      expanded += text[at];
    }
  }
  return expanded;
}

std::vector<std::string> JpegzoomTool::Expanded(const std::vector<std::string>& args) const {
  std::vector<std::string> expanded;
  for (const std::string& arg : args) expanded.push_back(Expanded(arg));
  return expanded;
}

RunResult JpegzoomTool::Run(const std::vector<std::string>& args) {
  // Files rather than pipes let the child write any amount without a reader, so waiting first and
  // reading afterwards cannot deadlock.
  const fs::path outPath = Path(".stdout"), errPath = Path(".stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  RunResult result;
  result.exitCode = WaitForExit(SpawnOnly(args, &actions));
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadText(outPath);
  result.err = ReadText(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return result;
}

PipelineResult JpegzoomTool::RunPipeline(const std::vector<Command>& commands, const Bytes& input) {
  // pipes[i] feeds command i; pipes.back() is the last command's stdout.
  std::vector<std::array<int, 2>> pipes(commands.size() + 1);
  // Close-on-exec keeps a child from holding ends meant for others, which would hide end of file
  // from their readers. The dup2 actions below make copies without the flag.
  for (auto& ends : pipes) EXPECT_EQ(pipe2(ends.data(), O_CLOEXEC), 0);
  std::vector<pid_t> pids;
  for (size_t i = 0; i < commands.size(); ++i) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes[i][0], 0);
    posix_spawn_file_actions_adddup2(&actions, pipes[i + 1][1], 1);
    const fs::path err = Path(".stderr" + std::to_string(i));
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pids.push_back(Spawn(commands[i], &actions));
    posix_spawn_file_actions_destroy(&actions);
  }
  // Only the first pipe's write end and the last pipe's read end stay here.
  for (size_t i = 1; i < pipes.size() - 1; ++i) {
    close(pipes[i][0]);
    close(pipes[i][1]);
  }
  close(pipes.front()[0]);
  close(pipes.back()[1]);
  // Feeding from a second thread lets this one drain the output meanwhile; with a single thread,
  // input and output larger than the pipes could block both sides.
  std::thread writer([&input, fd = pipes.front()[1]] {
    size_t at = 0;
    while (at < input.size()) {
      const ssize_t written = write(fd, input.data() + at, input.size() - at);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;  // the reader is gone: that is the reader's story
      at += static_cast<size_t>(written);
    }
    // Gives the first command its end of file, also when writing stopped early.
    close(fd);
  });
  PipelineResult result;
  uint8_t chunk[65536];
  ssize_t got;
  // Ends when the last holder of the write end has closed it.
  while ((got = read(pipes.back()[0], chunk, sizeof chunk)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    result.out.insert(result.out.end(), chunk, chunk + got);
  }
  close(pipes.back()[0]);
  writer.join();
  for (size_t i = 0; i < pids.size(); ++i) {
    result.exits.push_back(WaitForChild(pids[i]));
    const fs::path err = Path(".stderr" + std::to_string(i));
    result.errs.push_back(ReadText(err));
    fs::remove(err);
  }
  return result;
}

std::string JpegzoomTool::RunWithTerminalStderr(const std::vector<std::string>& args) {
  const TerminalRun run = RunOnTerminal(args, 2);
  EXPECT_EQ(run.exitCode, 0) << run.shown;
  return run.shown;
}

TerminalRun JpegzoomTool::RunOnTerminal(const std::vector<std::string>& args, int fd) {
  int master = -1, slave = -1;
  termios raw{};
  // Raw mode turns off output processing, so a newline is not shown as "\r\n".
  cfmakeraw(&raw);
  EXPECT_EQ(openpty(&master, &slave, nullptr, &raw, nullptr), 0);
  const fs::path errPath = Path(".stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, slave, fd);
  posix_spawn_file_actions_addclose(&actions, master);
  // `fd` says which stream goes to the terminal. When that is stdout, stderr is caught in a file
  // to keep the two apart.
  if (fd == 1) {
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  const pid_t pid = SpawnOnly(args, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // While a slave end stayed open here, the read loop would not see the child's side close.
  close(slave);
  TerminalRun run;
  char chunk[4096];
  ssize_t got;
  while ((got = read(master, chunk, sizeof chunk)) > 0) run.shown.append(chunk, static_cast<size_t>(got));
  close(master);  // read fails with EIO once the child closed its side
  run.exitCode = WaitForExit(pid);
  if (fd == 1) {
    run.err = ReadText(errPath);
    fs::remove(errPath);
  }
  return run;
}

// Looks at the top level of the directory only, and returns names in no particular order.
std::vector<std::string> JpegzoomTool::EntriesBesides(const std::vector<std::string>& expected) const {
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
  }
  return others;
}

}  // namespace jpegzoom::cli
