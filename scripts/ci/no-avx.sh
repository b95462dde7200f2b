#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Runs the suite's byte-exact tests of the main build (build/, made by
# scripts/test.sh) on an emulated x86-64 CPU without AVX (qemu-x86_64 -cpu
# Nehalem: SSE4.2 at most). The machines here all have AVX2, so a level given
# a kernel of a higher instruction set passes every native run; here it stops
# with an illegal instruction.
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/install-deps.sh qemu-user

# Left out: the tests of how damaged and starved decodes end, which drive
# FFmpeg's decoder thousands of times and reach no kernel that the other
# tests do not.
filter='-Streams/DamagedJpegDifferentialTest.*:DecoderOutOfMemory.*'
jobs=$(nproc)
log_dir=build/no-avx
mkdir -p "$log_dir"
pids=()
for ((shard = 0; shard < jobs; ++shard)); do
  JPEGZOOM_EXPECTED_CPU_LEVEL=sse2 GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$shard \
    qemu-x86_64 -cpu Nehalem build/tests/jpegzoom_tests --gtest_brief=1 \
    --gtest_filter="$filter" > "$log_dir/shard-$shard.log" 2>&1 &
  pids+=($!)
done
failed=0
for ((shard = 0; shard < jobs; ++shard)); do
  if ! wait "${pids[$shard]}"; then
    failed=1
    echo "no-avx: shard $shard failed:" >&2
    grep -E '^\[  FAILED|Failure|signal' "$log_dir/shard-$shard.log" >&2 || tail -20 "$log_dir/shard-$shard.log" >&2
  fi
done
[ "$failed" = 0 ] || exit 1
echo "no-avx: $(cat "$log_dir"/shard-*.log | grep -c '^\[  PASSED' ) shards passed on an SSE4.2 CPU"
