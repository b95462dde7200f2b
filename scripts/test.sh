#!/usr/bin/env bash
# Installs what is missing, builds the library and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/ci/windows-dll.sh
scripts/ci/valgrind.sh
scripts/ci/sanitizers.sh
scripts/ci/fuzz.sh
