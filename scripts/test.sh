#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs what is missing, builds the library and runs every test: the suite,
# the Windows DLL cross builds (32 and 64 bit), the aarch64 cross build under
# qemu, the suite on an emulated CPU without AVX, valgrind, the sanitizers and
# the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== What this adds to the machine: the missing packages of scripts/install-deps.sh and of each"
echo "   stage; the i386 and arm64 architectures (dpkg --add-architecture) with wine32 and arm64"
echo "   libraries; the mingw-w64 and aarch64 cross toolchains, wine and qemu-user. apt may upgrade"
echo "   installed packages to the versions these need. The Debian-package stage installs this"
echo "   project's packages and removes them again."
scripts/install-deps.sh
# Debian's python3-* packages (pytest, numpy) serve only its own interpreter.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPython3_EXECUTABLE=/usr/bin/python3
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
/usr/bin/python3 scripts/ci/check-test-timeouts.py build

stages=(scripts/ci/static-package.sh scripts/ci/debian-packages.sh scripts/ci/windows-dll.sh
        scripts/ci/aarch64.sh scripts/ci/no-avx.sh scripts/ci/valgrind.sh scripts/ci/sanitizers.sh scripts/ci/fuzz.sh)
echo "== suite: ${SECONDS} s"
for stage in "${stages[@]}"; do
  echo "== $stage"
  start=$SECONDS
  "$stage"
  echo "== $stage: $((SECONDS - start)) s"
done
# Any failure above has stopped the run already.
echo "stages: $((${#stages[@]} + 1)) passed, 0 failed"
