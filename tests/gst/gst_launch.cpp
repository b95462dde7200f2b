// SPDX-License-Identifier: BSD-3-Clause
#include "gst_launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Runs a command-line tool as a child process and hands back its exit code and captured output.
// RunGstTool builds the argument and environment arrays, spawns the child with stdout and stderr
// redirected into a TempFolder, waits for it, and reads both files back before the folder is
// removed on return. The child's environment starts from environ, this process's own.
extern char** environ;

namespace jpegzoom::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "jpegzoom-gst-XXXXXX").string();
  // mkdtemp fills in the X's in place, so the pattern is a writable string and path_ is taken from
  // it only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error_code, remove_all reports failure without a filesystem exception, which would end
  // the process if it left a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool ToolsCanLoadThePlugin() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  return true;
#endif
}

ToolRun RunGstTool(const std::string& program, const std::string& arguments,
                   const std::vector<std::string>& env) {
  std::vector<std::string> args{program};
  std::istringstream words(arguments);
  for (std::string word; words >> word;) args.push_back(word);
  std::vector<char*> argv;
  // The pointers refer into args, so they are taken only once args has stopped growing.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The entries given replace the test's own of the same name.
  std::vector<std::string> envEntries(env);
  const auto given = [&envEntries](const char* entry) {
    for (const std::string& e : envEntries) {
      // The compared length includes the '=': "GST_DEBUG=3" compares 10 characters, so it replaces
      // GST_DEBUG but leaves GST_DEBUG_FILE alone.
      const size_t name = e.find('=') + 1;
      if (std::strncmp(entry, e.c_str(), name) == 0) return true;
    }
    return false;
  };
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!given(*e)) envp.push_back(*e);
  }
  for (std::string& entry : envEntries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const TempFolder folder;
  const std::string outPath = folder.Name("stdout"), errPath = folder.Name("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Files, unlike pipes, need no reader while the child runs, so long output cannot block it.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  ToolRun run;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The spawn error comes back as the return value; exitCode keeps its initial -1.
  if (spawned != 0) {
    run.err = "cannot start " + program;
    return run;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by signal 11 gives 139.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadText(outPath);
  run.err = ReadText(errPath);
  return run;
}

}  // namespace jpegzoom::testing
