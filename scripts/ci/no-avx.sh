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
# One emulator per core, each running a shard of the tests.
JPEGZOOM_EXPECTED_CPU_LEVEL=sse2 scripts/ci/run-test-shards.sh "$(nproc)" build/no-avx \
  qemu-x86_64 -cpu Nehalem build/tests/jpegzoom_tests --gtest_brief=1 --gtest_filter="$filter"
echo "no-avx: passed on an SSE4.2 CPU, at the SSE2 level"
