// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_FILE_IDENTITY_H
#define JPEGZOOM_TOOLS_FILE_IDENTITY_H

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace jpegzoom::cli {

// The file a path ends at once every symbolic link on it is followed, also a
// dangling one; the path itself when it is no link. Throws ToolError with
// kExitOutputUnwritable for a loop of links.
std::string ResolveSymlinks(const std::string& path);

// A file the tool reads or writes, as the user named it; "-" is standard
// input for the input and standard output otherwise.
struct NamedFile {
  std::string role;  // "INPUT", "OUTPUT", "--yuy2-out"
  std::string path;
  bool isInput = false;
};

// A file as the kernel knows it, and how to name it in a message.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string description;  // "INPUT a.jpg", "INPUT (standard input)"
};

// Nothing for a file that does not exist, or a character device (such as one
// terminal for input and output), which is no file to replace.
std::optional<FileIdentity> FileIdentityOf(const NamedFile& file);

// Throws ToolError with kExitUsage, before anything is written, when two of
// the files are one: the same device and inode (except character devices,
// such as one terminal for both) or, for files that do not exist yet, the
// same path once links and "." and ".." are resolved.
void RefuseSameFiles(const std::vector<NamedFile>& files);

// Files looked up once, for the same check of each new file against all of
// them (each frame file of an output pattern against every file of an input
// pattern) in time that does not grow with their number.
class KnownFiles {
 public:
  void Add(const NamedFile& file);
  // Throws as RefuseSameFiles when `file` is one of them.
  void RefuseSame(const NamedFile& file) const;

 private:
  using Inode = std::pair<dev_t, ino_t>;

  std::vector<NamedFile> files_;
  // Indexes into files_: existing files that are no character device, files
  // that did not exist by their path, and every file with a path.
  std::map<Inode, size_t> byInode_;
  std::map<std::string, size_t> missingByPath_;
  std::map<std::string, size_t> byPath_;
};

}  // namespace jpegzoom::cli

#endif
