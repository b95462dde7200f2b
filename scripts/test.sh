#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs what is missing, builds the library and runs every test: the suite,
# the Windows DLL cross builds (32 and 64 bit), the aarch64 cross build under
# qemu, valgrind, the sanitizers and the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Debian's python3-* packages (pytest, numpy) serve only its own interpreter.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPython3_EXECUTABLE=/usr/bin/python3
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

stages=(scripts/ci/static-package.sh scripts/ci/debian-packages.sh scripts/ci/windows-dll.sh
        scripts/ci/aarch64.sh scripts/ci/valgrind.sh scripts/ci/sanitizers.sh scripts/ci/fuzz.sh)
for stage in "${stages[@]}"; do
  echo "== $stage"
  "$stage"
done
# Any failure above has stopped the run already.
echo "stages: $((${#stages[@]} + 1)) passed, 0 failed"
