// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_JPEGZOOM_CLI_FIXTURE_H
#define JPEGZOOM_TESTS_JPEGZOOM_CLI_FIXTURE_H

// Runs the built jpegzoom binary (path from CMake), alone or in a pipeline
// with other programs, in a temporary directory of its own.
#include <spawn.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library_output.h"

namespace jpegzoom::cli {

namespace fs = std::filesystem;
using jpegzoom::testing::Bytes;

std::string ReadText(const fs::path& path);
Bytes ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, const Bytes& bytes);

struct ChildExit {
  int code = -1;         // the exit code, or 128 + the signal that ended it
  long maxResidentKb = 0;  // the child's peak resident memory
};
ChildExit WaitForChild(pid_t pid);
int WaitForExit(pid_t pid);

// Blocks until the pipe or FIFO that `writeEnd` writes to holds no unread
// byte (true) or the child ends first (false).
bool WaitUntilDrainedOrExit(int writeEnd, pid_t pid);

// Blocks until the child holds `count` files in `directory` open (true) or
// ends first (false); a temporary file counts with or without a name there.
bool WaitForOpenFilesOrExit(pid_t pid, const fs::path& directory, int count = 1);

struct Command {
  std::string program;
  std::vector<std::string> args;
};
// The tool with these arguments.
Command Tool(std::vector<std::string> args);

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

struct TerminalRun {
  int exitCode = -1;
  std::string shown;  // what reached the terminal
  std::string err;    // stderr, when it was no terminal
};

struct PipelineResult {
  std::vector<ChildExit> exits;  // one per command
  Bytes out;                     // what the last command wrote
  std::vector<std::string> errs;  // what each command wrote to stderr
};

// Splits the tool's output and checks that every frame is a whole JPEG of the size.
std::vector<Bytes> OutputFrames(const Bytes& stream, int32_t width, int32_t height);

class JpegzoomTool : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  fs::path Path(const std::string& name) const { return dir_ / name; }
  // `text` with each '@' that starts it, a word or a quotation replaced by
  // the directory and a slash.
  std::string Expanded(const std::string& text) const;
  std::vector<std::string> Expanded(const std::vector<std::string>& args) const;

  // Runs the tool with stdout and stderr in files.
  RunResult Run(const std::vector<std::string>& args);

  // Runs the commands with each one's stdout on the next one's stdin; the
  // first reads `input`, written by a thread of the test as fast as it goes.
  PipelineResult RunPipeline(const std::vector<Command>& commands, const Bytes& input);

  // Runs the tool with stderr on a terminal and returns what it showed there.
  std::string RunWithTerminalStderr(const std::vector<std::string>& args);

  // Runs the tool with descriptor `fd` (1 or 2) on a new pseudo-terminal in
  // raw mode, so that what is shown is exactly what was written; with fd 1,
  // stderr goes to a file.
  TerminalRun RunOnTerminal(const std::vector<std::string>& args, int fd);

  // Every entry of the directory except the given names: leftovers of a run.
  std::vector<std::string> EntriesBesides(const std::vector<std::string>& expected) const;

  // Every signal at its default action in the child, but for SIGPIPE when
  // `sigpipeIgnored` (the test itself ignores it, and the child inherits that).
  // `environment` replaces the test's own when given.
  pid_t Spawn(const Command& command, posix_spawn_file_actions_t* actions, bool sigpipeIgnored = false,
              char* const* environment = nullptr);
  pid_t SpawnOnly(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions) {
    return Spawn(Tool(args), actions);
  }

  fs::path dir_;
};

}  // namespace jpegzoom::cli

#endif
