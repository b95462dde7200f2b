#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Regenerates the bundled default input (data/) and the README's before/after
# pictures (docs/) with the project's own tools. Run after a change that
# alters the chart or the library's output; the BundledData test says when.
#   scripts/make-bundled-data.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" >/dev/null
cmake --build "$build" --target make_test_chart jpegzoom_cli -j8 >/dev/null
mkdir -p data docs
"$build/tools/make_test_chart" data
"$build/tools/jpegzoom" --quiet --size 640x480 --zoom 1 data/chart-640x480.yuy2 docs/chart-before.jpg
"$build/tools/jpegzoom" --quiet --size 640x480 --zoom 2 data/chart-640x480.yuy2 docs/chart-after-zoom2x.jpg
ls -l data docs/*.jpg
