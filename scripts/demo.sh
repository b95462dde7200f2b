#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The one-minute try-out: installs what the build needs and is missing, builds
# the library and jpegzoom (in build-demo/, nothing else: no tests, benchmarks,
# element or Python package), and zooms the bundled test chart by 2, once from
# its raw YUY2 frame and once from its JPEG. Run as root on Debian 12 (apt-get
# installs the build dependencies); without root, have them installed already.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --build-only
build=build-demo
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DJPEGZOOM_BUILD_BENCHMARKS=OFF -DJPEGZOOM_BUILD_GSTREAMER=OFF -DJPEGZOOM_BUILD_PYTHON=OFF \
  >/dev/null
cmake --build "$build" --target jpegzoom_cli -j"$(nproc)" >/dev/null

mkdir -p out
"$build/tools/jpegzoom" --size 640x480 --zoom 2 data/chart-640x480.yuy2 out/zoomed.jpg
"$build/tools/jpegzoom" --zoom 2 data/chart-640x480.jpg out/zoomed-from-jpeg.jpg

echo "Zoomed by 2 (the top-left 320x240 of the 640x480 chart, enlarged):"
echo "  $(pwd)/out/zoomed.jpg            from data/chart-640x480.yuy2"
echo "  $(pwd)/out/zoomed-from-jpeg.jpg  from data/chart-640x480.jpg"
echo "The tool: $build/tools/jpegzoom --help"
