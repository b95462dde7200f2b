// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_TOOL_ERROR_H
#define JPEGZOOM_TOOLS_TOOL_ERROR_H

#include <string>

namespace jpegzoom::cli {

// Scripts tell the failures apart by these codes; --help lists them.
enum ExitCode : int {
  kExitOk = 0,
  kExitUsage = 2,
  kExitInputUnreadable = 3,
  kExitBadInput = 4,
  kExitSizeRejected = 5,
  kExitOutputUnwritable = 6,
  kExitLibraryFailed = 7,
  kExitNoPicture = 8,
};

// Thrown anywhere in the tool, caught once in main, which prints the message
// as the one error line and exits with the code.
struct ToolError {
  ExitCode code;
  std::string message;
};

}  // namespace jpegzoom::cli

#endif
