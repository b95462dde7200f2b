#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds a Windows ZIP bundle, unpacks it into a clean folder and checks it as
# a Windows developer would use it: its files, its README's list of exports,
# its third-party notices against the licences of the runtime code that the
# DLLs' link maps name, the stripped DLL's debug link; the bundle's example
# host and a test host built against it (through the MinGW and through the
# MSVC import library) and run under wine from the bundle's bin folder must
# give what the same programs give natively. A third host is linked against
# the MSVC import library as MSVC links.
# Use: scripts/ci/windows-bundle-test.sh TARGET CROSS_BUILD_DIR NATIVE_BUILD_DIR
# TARGET is i686 or x86_64; the build folders are as windows-dll.sh leaves
# them (the native one has built bundle_host and example_host).
set -euo pipefail
cd "$(dirname "$0")/../.."
target=$1
cross=$2
native=$3
case "$target" in
  i686) bits=32 msvc_target=i686-pc-windows-msvc safeseh=(/safeseh) ;;
  x86_64) bits=64 msvc_target=x86_64-pc-windows-msvc safeseh=() ;;  # SafeSEH is x86 only
  *) echo "unknown target $target" >&2; exit 2 ;;
esac

cmake --build "$cross" --target package
zip=$(ls "$cross"/7318JPEGZoom-*-win$bits.zip)
clean=$(mktemp -d)
trap 'rm -rf "$clean"' EXIT
unzip -q "$zip" -d "$clean"
root=$(ls -d "$clean"/7318JPEGZoom-*-win$bits)

for f in README.txt LICENSE.txt NOTICE.txt THIRD-PARTY-NOTICES.txt include/zoom_api.h example/host.c \
         bin/7318JPEGZoom.dll bin/7318JPEGZoom.dll.debug bin/avcodec-59.dll bin/avutil-57.dll \
         bin/swscale-6.dll lib/7318JPEGZoom.lib lib/lib7318JPEGZoom.dll.a lib/7318JPEGZoom.def \
         licences/FFmpeg/COPYING.LGPLv2.1 licences/FFmpeg/SOURCE.txt; do
  [ -s "$root/$f" ] || { echo "the bundle lacks $f" >&2; exit 1; }
done
grep -q "ffmpeg $(dpkg-query -W -f='${source:Version}' "libavcodec-dev:$(dpkg --print-architecture)")" \
  "$root/licences/FFmpeg/SOURCE.txt"
grep -q -- "--cross-prefix=$target-w64-mingw32-" "$root/licences/FFmpeg/SOURCE.txt"
# The notices cover every licence of the toolchain runtime the four DLLs took.
ffmpeg_dir=$(sed -n 's/^JPEGZOOM_WINDOWS_FFMPEG_DIR:PATH=//p' "$cross/CMakeCache.txt")
/usr/bin/python3 scripts/ci/check_runtime_notices.py --target "$target" \
  --notices "$root/THIRD-PARTY-NOTICES.txt" "$cross/src/7318JPEGZoom.map" "$ffmpeg_dir"/maps/*.map
# Every export of the .def, with its ordinal, on a line of the README.
tr -d '\r' <"$root/README.txt" >"$clean/README.txt"
awk '$2 ~ /^@[0-9]+$/ { print $1, substr($2, 2) }' "$root/lib/7318JPEGZoom.def" |
  while read -r name ordinal; do
    grep -Eq "^ +$name +ordinal $ordinal +[^ ]" "$clean/README.txt" ||
      { echo "README.txt does not list $name with ordinal $ordinal" >&2; exit 1; }
  done
/usr/bin/python3 scripts/ci/check_windows_dll.py "$root/bin/7318JPEGZoom.dll" --target "$target" \
  --exports-dir cmake/windows --ffmpeg-used --stripped | tail -n1

cc=$target-w64-mingw32-gcc-posix
for host in bundle_host example_host; do
  source=tests/dll/bundle_host.c
  [ "$host" = example_host ] && source=$root/example/host.c
  "$cc" -O2 -Wall -Werror -I"$root/include" "$source" -L"$root/lib" -l7318JPEGZoom \
    -o "$root/bin/${host}_mingw.exe"
  "$cc" -O2 -Wall -Werror -I"$root/include" "$source" "$root/lib/7318JPEGZoom.lib" \
    -o "$root/bin/${host}_msvc_lib.exe"
done

# MSVC's way, with clang and lld-link for cl and link.
clang-14 --target="$msvc_target" -ffreestanding -O2 -I"$root/include" \
  -c tests/dll/msvc_link_host.c -o "$clean/msvc_link_host.obj"
lld-link-14 "${safeseh[@]}" /entry:HostEntry /subsystem:console /nodefaultlib \
  "$clean/msvc_link_host.obj" "$root/lib/7318JPEGZoom.lib" /out:"$root/bin/msvc_link_host.exe"
(cd "$root/bin" && wine msvc_link_host.exe)

"$native/tests/dll/example_host" >"$clean/example-native.txt"
for linked in mingw msvc_lib; do
  (cd "$root/bin" && wine "example_host_$linked.exe") >"$clean/example.txt"
  tr -d '\r' <"$clean/example.txt" | cmp - "$clean/example-native.txt"
done

cp data/chart-640x480.jpg "$root/bin/in.jpg"
# The identity, the general path, and a frame larger than the picture.
for args in "640 480 640" "640 480 322" "800 600 417"; do
  read -r width height crop <<<"$args"
  "$native/tests/dll/bundle_host" "$root/bin/in.jpg" "$width" "$height" "$crop" "$clean/native.jpg"
  for linked in mingw msvc_lib; do
    (cd "$root/bin" && wine "bundle_host_$linked.exe" in.jpg "$width" "$height" "$crop" out.jpg)
    cmp "$root/bin/out.jpg" "$clean/native.jpg"
  done
done
echo "bundle $(basename "$zip"): its example and hosts built against it give the native output"
