// SPDX-License-Identifier: BSD-3-Clause
#include "file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "tool_error.h"

namespace jpegzoom::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;  // as the kernel allows on one path

struct Identity {
  std::optional<struct stat> info;  // when the file exists
  std::string resolvedPath;         // empty for standard input and output
};

std::optional<struct stat> StatusOf(const NamedFile& file) {
  struct stat info {};
  const int result = file.path == "-" ? fstat(file.isInput ? STDIN_FILENO : STDOUT_FILENO, &info)
                                      : stat(file.path.c_str(), &info);
  if (result != 0) return std::nullopt;
  return info;
}

Identity IdentityOf(const NamedFile& file) {
  Identity identity;
  identity.info = StatusOf(file);
  if (file.path == "-") return identity;
  std::error_code ignored;
  identity.resolvedPath = fs::weakly_canonical(fs::absolute(ResolveSymlinks(file.path)), ignored).string();
  return identity;
}

bool SameFile(const Identity& a, const Identity& b) {
  if (a.info && b.info) {
    return a.info->st_dev == b.info->st_dev && a.info->st_ino == b.info->st_ino &&
           !S_ISCHR(a.info->st_mode);
  }
  return !a.resolvedPath.empty() && a.resolvedPath == b.resolvedPath;
}

std::string Described(const NamedFile& file) {
  if (file.path == "-") return file.role + " (standard " + (file.isInput ? "input)" : "output)");
  return file.role + " " + file.path;
}

}  // namespace

std::optional<FileIdentity> FileIdentityOf(const NamedFile& file) {
  const std::optional<struct stat> info = StatusOf(file);
  if (!info || S_ISCHR(info->st_mode)) return std::nullopt;
  return FileIdentity{info->st_dev, info->st_ino, Described(file)};
}

std::string ResolveSymlinks(const std::string& path) {
  fs::path current = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(current, error))) return current.string();
    const fs::path target = fs::read_symlink(current, error);
    if (error) return current.string();
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  throw ToolError{kExitOutputUnwritable, path + ": cannot write: too many levels of symbolic links"};
}

void RefuseSameFiles(const std::vector<NamedFile>& files) {
  std::vector<Identity> identities;
  for (const NamedFile& file : files) identities.push_back(IdentityOf(file));
  for (size_t i = 0; i < files.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (SameFile(identities[i], identities[j])) {
        throw ToolError{kExitUsage, Described(files[i]) + " is the same file as " +
                                        Described(files[j]) + "; nothing written"};
      }
    }
  }
}

}  // namespace jpegzoom::cli
