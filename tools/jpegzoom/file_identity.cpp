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

// Refuses a list of files in which two names lead to the same one. RefuseSameFiles first collects
// an Identity for each name, then compares every pair: by device and inode when both exist, which
// also catches hard links, otherwise by resolved path, so that an output not yet created can still
// match.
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

// The first index a name maps to, if any, or `best`.
size_t Earliest(const std::map<std::string, size_t>& byPath, const std::string& path, size_t best) {
  if (path.empty()) return best;
  const auto found = byPath.find(path);
  return found != byPath.end() && found->second < best ? found->second : best;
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
  // Forty links pass: the last round only finds that the target is no link.
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(current, error))) return current.string();
    const fs::path target = fs::read_symlink(current, error);
    if (error) return current.string();
    // A relative target counts from the link's directory: out/a pointing to b becomes out/b.
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  throw ToolError{kExitOutputUnwritable, path + ": cannot write: too many levels of symbolic links"};
}

void RefuseSameFiles(const std::vector<NamedFile>& files) {
  KnownFiles known;
  for (const NamedFile& file : files) {
    known.RefuseSame(file);
    known.Add(file);
  }
}

// Existing files are one when their inodes are; a file that does not exist is
// one with any file by the same path.
void KnownFiles::Add(const NamedFile& file) {
  const Identity identity = IdentityOf(file);
  const size_t index = files_.size();
  files_.push_back(file);
  if (identity.info && !S_ISCHR(identity.info->st_mode)) {
    byInode_.emplace(Inode{identity.info->st_dev, identity.info->st_ino}, index);
  }
  if (identity.resolvedPath.empty()) return;
  byPath_.emplace(identity.resolvedPath, index);
  if (!identity.info) missingByPath_.emplace(identity.resolvedPath, index);
}

void KnownFiles::RefuseSame(const NamedFile& file) const {
  const Identity identity = IdentityOf(file);
  size_t same = files_.size();
  if (identity.info) {
    if (!S_ISCHR(identity.info->st_mode)) {
      const auto found = byInode_.find(Inode{identity.info->st_dev, identity.info->st_ino});
      if (found != byInode_.end()) same = found->second;
    }
    same = Earliest(missingByPath_, identity.resolvedPath, same);
  } else {
    same = Earliest(byPath_, identity.resolvedPath, same);
  }
  if (same < files_.size()) {
    throw ToolError{kExitUsage, Described(file) + " is the same file as " + Described(files_[same]) +
                                    "; nothing written"};
  }
}

}  // namespace jpegzoom::cli
