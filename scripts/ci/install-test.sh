#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs a configured and built tree into a temporary prefix, then builds
# examples/host.c against the installed files only, once through the CMake
# package and once through pkg-config, and runs both programs.
#   scripts/ci/install-test.sh BUILD_DIR
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="$(cd "${1:?usage: install-test.sh BUILD_DIR}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

library="$(find "$prefix" -name 'lib7318JPEGZoom.so.1.0.0.2' -type f)"
[ -n "$library" ] || { echo "install-test: lib7318JPEGZoom.so.1.0.0.2 not installed" >&2; exit 1; }
libdir="$(dirname "$library")"
soname="$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')"
[ "$soname" = "lib7318JPEGZoom.so.1" ] || { echo "install-test: soname is '$soname'" >&2; exit 1; }
[ "$(readlink "$libdir/lib7318JPEGZoom.so.1")" = "lib7318JPEGZoom.so.1.0.0.2" ]
[ "$(readlink "$libdir/lib7318JPEGZoom.so")" = "lib7318JPEGZoom.so.1" ]
[ -f "$prefix/include/zoom_api.h" ]
"$prefix/bin/jpegzoom" --version | grep -qx 'jpegzoom 1.0.0.2'
[ -f "$prefix/share/man/man1/jpegzoom.1" ] || { echo "install-test: man page not installed" >&2; exit 1; }

# CMake package.
cmake -S "$source_dir/examples" -B "$work/cmake-host" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-host" >/dev/null
"$work/cmake-host/host" | grep -E '^JPEG of [0-9]+ bytes$'
# The library the host loaded reports the installed version.
"$work/cmake-host/host" | grep -q '^7318JPEGZoom 1\.0\.0\.2 ('

# pkg-config; the installed tree is also moved first, since the .pc file
# locates everything relative to itself.
mv "$prefix" "$work/moved"
prefix="$work/moved"
libdir="$prefix/${libdir#"$work/prefix/"}"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion 7318jpegzoom)" = "1.0.0.2" ]
# shellcheck disable=SC2046  # the flags are meant to split
cc -Wall -Werror -o "$work/pc-host" "$source_dir/examples/host.c" $(pkg-config --cflags --libs 7318jpegzoom)
LD_LIBRARY_PATH="$libdir" "$work/pc-host" | grep -E '^JPEG of [0-9]+ bytes$'

# The element and the Python extension find the moved library by their run paths.
plugin="$(find "$prefix" -name libgstjpegzoom.so)"
if [ -n "$plugin" ]; then
  GST_PLUGIN_PATH="$(dirname "$plugin")" GST_REGISTRY_1_0="$work/registry.bin" \
    gst-launch-1.0 -q videotestsrc num-buffers=2 ! video/x-raw,format=YUY2,width=64,height=48 ! \
    jpegzoom zoom=2 ! fakesink
fi
extension="$(find "$prefix" -name '_jpegzoom*.so')"
if [ -n "$extension" ]; then
  (cd "$work" && PYTHONPATH="$(dirname "$(dirname "$extension")")" PYTHONDONTWRITEBYTECODE=1 \
    /usr/bin/python3 -c 'import jpegzoom; jpegzoom.zoom_yuy2(bytes(2 * 64 * 48), 32, 64, 48)')
fi
echo "install-test: passed"
