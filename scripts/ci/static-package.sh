#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The static build as a packager makes it: configured as if GoogleTest and
# Google Benchmark were not installed, built, installed into a temporary
# prefix, and examples/host.c built against the archive through the CMake
# package and through pkg-config.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "static-package: $*" >&2; exit 1; }

cmake -S "$source_dir" -B "$work/build" -DBUILD_SHARED_LIBS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DJPEGZOOM_BUILD_GSTREAMER=OFF -DJPEGZOOM_BUILD_PYTHON=OFF > "$work/configure.log"
grep -q 'GoogleTest not found: the tests are not built' "$work/configure.log" ||
  fail "no message about the tests being left out"
cmake --build "$work/build" -j"$(nproc)" > /dev/null
prefix="$work/prefix"
cmake --install "$work/build" --prefix "$prefix" > /dev/null

archive="$(find "$prefix" -name lib7318JPEGZoom.a)"
[ -n "$archive" ] || fail "lib7318JPEGZoom.a not installed"
[ -z "$(find "$prefix" -name 'lib7318JPEGZoom.so*')" ] || fail "a shared library was installed too"
libdir="$(dirname "$archive")"
grep -qx 'Requires.private: libavcodec libavutil libswscale' "$libdir/pkgconfig/7318jpegzoom.pc" ||
  fail "the .pc file does not list FFmpeg under Requires.private"

cmake -S "$source_dir/examples" -B "$work/cmake-host" -DCMAKE_PREFIX_PATH="$prefix" > /dev/null
cmake --build "$work/cmake-host" > /dev/null
"$work/cmake-host/host" | grep -E '^JPEG of [0-9]+ bytes$'

export PKG_CONFIG_PATH="$libdir/pkgconfig"
static_libs="$(pkg-config --static --libs 7318jpegzoom)"
for lib in -l7318JPEGZoom -lavcodec -lavutil -lswscale -lm; do
  [[ " $static_libs " == *" $lib "* ]] || fail "pkg-config --static gives no $lib: $static_libs"
done
# --static would also name the static dependencies of FFmpeg itself; against
# FFmpeg's shared libraries the host names them beside the archive.
# shellcheck disable=SC2046  # the flags are meant to split
cc -Wall -Werror -o "$work/pc-host" "$source_dir/examples/host.c" \
  $(pkg-config --cflags --libs 7318jpegzoom libavcodec libavutil libswscale) -lm
"$work/pc-host" | grep -E '^JPEG of [0-9]+ bytes$'
! objdump -p "$work/pc-host" | grep -q 'NEEDED.*7318JPEGZoom' || fail "host links a shared library"
echo "static-package: passed"
