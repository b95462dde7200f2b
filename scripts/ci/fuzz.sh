#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the libFuzzer targets with clang, ASan and UBSan and runs each for
# FUZZ_SECONDS (default 60; the differential target, which runs two pipelines
# per input, for half of it), split evenly over the JPEGZOOM_SIMD levels this
# CPU has, so that every level's kernels are fuzzed. Each starts from the kept
# corpus and findings (fuzz/corpus/<target>, fuzz/findings/<target>) and a
# freshly generated seed corpus. Any crash, sanitizer report, leak or timeout
# fails the run; the input that caused it is left in build-fuzz/findings/
# (keep it in fuzz/findings/<target>/, where ctest replays it). The tool's
# stream, input and frame-pattern targets, which run no vector kernels, run
# 20 seconds each at one level. The targets run side by side, one a core.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-60}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJPEGZOOM_BUILD_TESTS=OFF -DJPEGZOOM_BUILD_BENCHMARKS=OFF -DJPEGZOOM_BUILD_FUZZERS=ON \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
targets=(fuzz_zoom_jpeg fuzz_zoom_jpeg_ex fuzz_zoom_yuy2_ex fuzz_zoom_region
         fuzz_zoom_jpeg_whole_decode fuzz_jpeg_stream_splitter fuzz_tool_input_stream fuzz_frame_pattern)
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}" make_seed_corpus print_simd_levels

rm -rf build-fuzz/seeds build-fuzz/corpus build-fuzz/findings
mkdir -p build-fuzz/findings
build-fuzz/fuzz/make_seed_corpus build-fuzz/seeds
mapfile -t levels < <(build-fuzz/fuzz/print_simd_levels)
echo "== SIMD levels: ${levels[*]}"

run() {
  local target=$1 seeds=$2 time=${3:-$seconds}
  local share=$(( (time + ${#levels[@]} - 1) / ${#levels[@]} ))
  local kept=()
  for dir in "fuzz/corpus/$target" "fuzz/findings/$target"; do
    [[ -d $dir ]] && kept+=("$dir")
  done
  # The corpus grows across the levels; the kept folders are only read.
  mkdir -p "build-fuzz/corpus/$target"
  for level in "${levels[@]}"; do
    echo "== $target at $level for ${share}s"
    JPEGZOOM_SIMD=$level \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "build-fuzz/fuzz/$target" -max_total_time="$share" -max_len=65536 -timeout=20 \
      -rss_limit_mb=2560 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$target-$level-" \
      "build-fuzz/corpus/$target" ${seeds:+"build-fuzz/seeds/$seeds"} "${kept[@]}"
  done
}
# Each target's runs are one job, its output in a log of its own; a fuzzer
# uses one core, so the jobs run side by side, one a core, each for its time.
mkdir -p build-fuzz/logs
declare -A running=()  # pid -> target
failed=()
finish_one() {
  local pid status=0
  wait -n -p pid || status=$?
  local target=${running[$pid]}
  unset "running[$pid]"
  if [ "$status" != 0 ]; then
    failed+=("$target")
    echo "== $target failed:"
    cat "build-fuzz/logs/$target.log"
  else
    grep -E '^== |^stat::number_of_executed_units' "build-fuzz/logs/$target.log"
  fi
}
start() {
  local target=$1
  shift
  while [ "${#running[@]}" -ge "$(nproc)" ]; do finish_one; done
  ( run "$target" "$@" ) > "build-fuzz/logs/$target.log" 2>&1 &
  running[$!]=$target
}
start fuzz_zoom_jpeg jpeg
start fuzz_zoom_jpeg_ex jpeg
start fuzz_zoom_yuy2_ex yuy2
start fuzz_zoom_region region
start fuzz_zoom_jpeg_whole_decode jpeg $(((seconds + 1) / 2))
levels=("${levels[0]}")
start fuzz_jpeg_stream_splitter jpeg 20
start fuzz_tool_input_stream jpeg 20
start fuzz_frame_pattern "" 20
while [ "${#running[@]}" -gt 0 ]; do finish_one; done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
