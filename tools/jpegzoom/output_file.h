// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_OUTPUT_FILE_H
#define JPEGZOOM_TOOLS_OUTPUT_FILE_H

#include <cstdint>
#include <span>
#include <string>

namespace jpegzoom::cli {

// Writes to a temporary file beside `target` and puts it in place in
// Publish(), so that a failed or interrupted run leaves no partial output.
// Where the file system allows, the file has no name until Close() (O_TMPFILE)
// and vanishes with the process however it ends; elsewhere it has a hidden
// name from the start. The destructor, and any signal that ends the tool,
// remove a named temporary file.
// Until Settle() the file it replaced is kept, so that Unpublish() can put it
// back when another output of the run could not be published. A file it
// replaces keeps its permissions. Failures throw ToolError with
// kExitOutputUnwritable and use `name`, the name the user gave.
class OutputFile {
 public:
  OutputFile(std::string name, std::string target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::span<const uint8_t> bytes);
  // Everything that can still fail short of putting the file in place.
  void Close();
  // These three with signals held back (SignalsHeldBack).
  void Publish();
  void Unpublish();
  void Settle();

 private:
  [[noreturn]] void Fail(const char* what, int error);
  void Discard();

  enum class Placed { kNot, kOverOldFile, kAsNewFile, kForGood };

  std::string name_;
  std::string target_;
  std::string temporaryPath_;
  int descriptor_ = -1;
  bool unnamed_ = false;  // O_TMPFILE, linked to temporaryPath_ in Close()
  int cleanupSlot_ = -1;
  Placed placed_ = Placed::kNot;
};

// Writes all of `bytes` to the descriptor, through short writes and
// interruptions; returns 0, or the errno of the failure.
int WriteAll(int descriptor, std::span<const uint8_t> bytes);

}  // namespace jpegzoom::cli

#endif
