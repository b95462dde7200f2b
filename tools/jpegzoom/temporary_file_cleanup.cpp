// SPDX-License-Identifier: BSD-3-Clause
#include "temporary_file_cleanup.h"

#include <unistd.h>

#include <cstring>

namespace jpegzoom::cli {
namespace {

// The handler may only call async-signal-safe functions, so the paths live in
// fixed storage rather than in strings.
constexpr int kMaxTemporaryFiles = 4;
constexpr size_t kMaxPathBytes = 4096;
char pendingPaths[kMaxTemporaryFiles][kMaxPathBytes];
// A path in pendingPaths[i] counts only while pendingInUse[i] is nonzero. sig_atomic_t keeps the
// handler from reading a half-written flag.
volatile sig_atomic_t pendingInUse[kMaxTemporaryFiles];

// Default action "terminate" or "core"; the real-time signals are added below.
constexpr int kTerminatingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,
    SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,   SIGXCPU, SIGXFSZ,
    SIGVTALRM, SIGPROF, SIGPOLL, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

sigset_t TerminatingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kTerminatingSignals) sigaddset(&set, signalNumber);
  // SIGRTMIN and SIGRTMAX may be run-time values, so they cannot go in the constexpr table.
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    sigaddset(&set, signalNumber);
  }
  return set;
}

extern "C" void RemoveTemporaryFilesAndDie(int signalNumber) {
  for (int i = 0; i < kMaxTemporaryFiles; ++i) {
    if (pendingInUse[i]) unlink(pendingPaths[i]);
  }
  // The default action must be back in place before the raise below, or the signal would enter
  // this handler again.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signalNumber, &fallback, nullptr);
  // A signal is blocked while its own handler runs. Left blocked, the raised one would only stay
  // pending.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
  _exit(128 + signalNumber);  // only if the default action did not end the process
}

}  // namespace

void InstallTemporaryFileCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  const sigset_t all = TerminatingSignalSet();
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryFilesAndDie;
  action.sa_mask = all;  // one cleanup at a time
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    if (sigismember(&all, signalNumber) != 1) continue;
    struct sigaction previous {};
    // With a null new action, sigaction only reports the current one.
    if (sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(signalNumber, &action, nullptr);
  }
}

SignalsHeldBack::SignalsHeldBack() {
  const sigset_t all = TerminatingSignalSet();
  sigprocmask(SIG_BLOCK, &all, &previous_);
}

// Puts back the saved mask instead of unblocking the set, so signals blocked earlier stay blocked
// and a nested instance does not end the outer one's hold.
SignalsHeldBack::~SignalsHeldBack() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

int RegisterTemporaryFile(const std::string& path) {
  // The terminating null needs a byte too, so the longest path that fits has 4095.
  if (path.size() >= kMaxPathBytes) return -1;
  for (int i = 0; i < kMaxTemporaryFiles; ++i) {
    if (!pendingInUse[i]) {
      std::memcpy(pendingPaths[i], path.c_str(), path.size() + 1);
      pendingInUse[i] = 1;
      return i;
    }
  }
  return -1;
}

void UnregisterTemporaryFile(int slot) {
  // Accepts the -1 of a failed registration and does nothing. Otherwise the slot becomes free for
  // reuse, and its old path stays until overwritten.
  if (slot >= 0) pendingInUse[slot] = 0;
}

}  // namespace jpegzoom::cli
