#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the Windows ZIP bundle, unpacks it into a clean folder, builds a host
# program against it as a Windows user would (once through the MinGW import
# library, once through the MSVC one) and runs it under wine from the bundle's
# bin folder: it must write the bytes the same program gives natively. A
# second host is linked against the MSVC import library as MSVC links.
# Use: scripts/ci/windows-bundle-test.sh CROSS_BUILD_DIR NATIVE_BUILD_DIR
# (as windows-dll.sh leaves them; the native one has built bundle_host).
set -euo pipefail
cd "$(dirname "$0")/../.."
cross=$1
native=$2

cmake --build "$cross" --target package
zip=$(ls "$cross"/7318JPEGZoom-*-win32.zip)
clean=$(mktemp -d)
trap 'rm -rf "$clean"' EXIT
unzip -q "$zip" -d "$clean"
root=$(ls -d "$clean"/7318JPEGZoom-*-win32)

for f in README.txt include/zoom_api.h bin/7318JPEGZoom.dll bin/avcodec-59.dll bin/avutil-57.dll \
         bin/swscale-6.dll lib/7318JPEGZoom.lib lib/lib7318JPEGZoom.dll.a lib/7318JPEGZoom.def \
         licences/FFmpeg/COPYING.LGPLv2.1 licences/FFmpeg/SOURCE.txt; do
  [ -s "$root/$f" ] || { echo "the bundle lacks $f" >&2; exit 1; }
done
grep -q "ffmpeg $(dpkg-query -W -f='${source:Version}' "libavcodec-dev:$(dpkg --print-architecture)")" \
  "$root/licences/FFmpeg/SOURCE.txt"

cc=i686-w64-mingw32-gcc-posix
"$cc" -O2 -I"$root/include" tests/dll/bundle_host.c -L"$root/lib" -l7318JPEGZoom \
  -o "$root/bin/host_mingw.exe"
"$cc" -O2 -I"$root/include" tests/dll/bundle_host.c "$root/lib/7318JPEGZoom.lib" \
  -o "$root/bin/host_msvc_lib.exe"

# MSVC's way, with clang and lld-link for cl and link.
clang-14 --target=i686-pc-windows-msvc -ffreestanding -O2 -I"$root/include" \
  -c tests/dll/msvc_link_host.c -o "$clean/msvc_link_host.obj"
lld-link-14 /safeseh /entry:HostEntry /subsystem:console /nodefaultlib \
  "$clean/msvc_link_host.obj" "$root/lib/7318JPEGZoom.lib" /out:"$root/bin/msvc_link_host.exe"
(cd "$root/bin" && wine msvc_link_host.exe)

cp data/chart-640x480.jpg "$root/bin/in.jpg"
# The identity, the general path, and a frame larger than the picture.
for args in "640 480 640" "640 480 322" "800 600 417"; do
  read -r width height crop <<<"$args"
  "$native/tests/dll/bundle_host" "$root/bin/in.jpg" "$width" "$height" "$crop" "$clean/native.jpg"
  for host in host_mingw host_msvc_lib; do
    (cd "$root/bin" && wine "$host.exe" in.jpg "$width" "$height" "$crop" out.jpg)
    cmp "$root/bin/out.jpg" "$clean/native.jpg"
  done
done
echo "bundle $(basename "$zip"): hosts built against it give the native bytes"
