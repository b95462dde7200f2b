// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_TEMPORARY_FILE_CLEANUP_H
#define JPEGZOOM_TOOLS_TEMPORARY_FILE_CLEANUP_H

#include <signal.h>

#include <string>

namespace jpegzoom::cli {

// Every signal whose default action ends the process removes the registered
// temporary files first, then ends the process the way the signal would have.
// A signal the parent left ignored (nohup, background jobs) stays ignored.
void InstallTemporaryFileCleanup();

// Holds back every signal the cleanup handles for its lifetime. Creating a
// temporary file and registering it, or renaming it and unregistering it,
// happen under one of these, so that no signal can fall between the two.
class SignalsHeldBack {
 public:
  SignalsHeldBack();
  ~SignalsHeldBack();
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

 private:
  sigset_t previous_;
};

// Returns the slot to unregister, or -1 when the path cannot be kept (too
// long, or too many files at once). Call while signals are held back.
int RegisterTemporaryFile(const std::string& path);
void UnregisterTemporaryFile(int slot);

}  // namespace jpegzoom::cli

#endif
