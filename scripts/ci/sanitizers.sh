#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The whole test suite under AddressSanitizer + UndefinedBehaviorSanitizer
# (with LeakSanitizer; any report fails the run), then the tests that call the
# library from several threads at once under ThreadSanitizer, each in a build
# tree of its own.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)

# run_suite DIR FLAGS [TARGET TEST_REGEX]: without a target, every test.
run_suite() {
  local dir=$1 flags=$2 target=${3:-all} tests=${4:-}
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJPEGZOOM_BUILD_BENCHMARKS=OFF \
    -DJPEGZOOM_TEST_TIMEOUT=1200 \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags"
  cmake --build "$dir" -j"$jobs" --target "$target"
  # The install test builds a plain host program against the installed library,
  # which cannot load the sanitizer runtime; it runs in the normal build only.
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" -E '^InstallTree\.' ${tests:+-R "$tests"} \
    --no-tests=error
}

ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan "-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"

# The library starts no threads: races can only come from callers running
# calls side by side, which these tests do. The tool's and the element's own
# threads are their harnesses' (pipe feeders, GStreamer's streaming threads).
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  run_suite build-tsan "-fsanitize=thread" jpegzoom_tests 'Concurren'
