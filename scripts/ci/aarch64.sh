#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Cross-builds the test suite for 64-bit Arm with Debian's aarch64 compiler
# against the arm64 packages (multiarch), and runs it under qemu-aarch64. The
# suite compares every level the emulated CPU has (portable and NEON) with the
# references, so Arm is held to the same bytes as x86.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "Adding the arm64 architecture to dpkg, for the aarch64 cross compiler, qemu-user and arm64 libraries"
  dpkg --add-architecture arm64
  apt-get update -qq
fi
scripts/install-deps.sh g++-aarch64-linux-gnu qemu-user libavcodec-dev:arm64 \
  libavutil-dev:arm64 libswscale-dev:arm64 libgtest-dev:arm64 libjpeg62-turbo-dev:arm64

jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
build=build-aarch64
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
  -DJPEGZOOM_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j"$jobs" --target jpegzoom_tests

# The damaged-stream comparison drives the decoder thousands of times per
# stream layout: under the emulator one layout, the commonest camera one, shows
# how Arm's decoder ends a damaged stream; the native suite runs them all.
filter='-Streams/DamagedJpegDifferentialTest.*/Yuv422Restarts:Streams/DamagedJpegDifferentialTest.*/*WithoutHuffmanTables'

# One emulator per core, each running a shard of the tests.
scripts/ci/run-test-shards.sh "$jobs" "$build" \
  qemu-aarch64 "$build/tests/jpegzoom_tests" --gtest_brief=1 --gtest_filter="$filter"
