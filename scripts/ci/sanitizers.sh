#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The whole test suite under AddressSanitizer + UndefinedBehaviorSanitizer
# (with LeakSanitizer; any report fails the run), then under ThreadSanitizer,
# each in a build tree of its own.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)

run_suite() {
  local dir=$1 flags=$2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJPEGZOOM_BUILD_BENCHMARKS=OFF \
    -DJPEGZOOM_TEST_TIMEOUT=1200 \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags"
  cmake --build "$dir" -j"$jobs"
  # The install test builds a plain host program against the installed library,
  # which cannot load the sanitizer runtime; it runs in the normal build only.
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" -E '^InstallTree\.'
}

ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan "-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"

# No suppressions: every call owns its buffers and FFmpeg objects, so nothing
# is shared even inside the uninstrumented FFmpeg libraries.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  run_suite build-tsan "-fsanitize=thread"
