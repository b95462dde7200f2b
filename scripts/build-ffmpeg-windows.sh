#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Cross-builds the three FFmpeg 5.1 DLLs the library loads on Windows
# (avcodec-59, avutil-57, swscale-6) for i686-w64-mingw32 or
# x86_64-w64-mingw32 from Debian's source package, with nothing but the
# Motion-JPEG decoder and libswscale.
#
# Use: scripts/build-ffmpeg-windows.sh [TARGET]
# TARGET is i686 (the default: 32-bit DLLs) or x86_64 (64-bit DLLs).
# Prints the folder of the result on its last line: bin/ (the DLLs), maps/
# (their link maps), licences/ (FFmpeg's LGPL texts and Debian's copyright
# file), SOURCE (the exact source version, its .dsc checksum and the
# configure flags) and the .dsc itself, from which `apt-get source` fetches
# the same source again.
#
# The result is cached in JPEGZOOM_FFMPEG_WINDOWS_CACHE (default
# ~/.cache/7318jpegzoom/ffmpeg-windows), one folder per key: the target, the
# source version, the configure flags, the compiler and this script. A run
# with the same key reuses the folder; a build from the same inputs gives the
# same bytes.
#
# The source version is the one of the build machine's libavcodec-dev, so the
# DLLs decode as the native build the DLL tests compare with. apt-get fetches
# it through a deb-src entry for each Debian archive the machine's own sources
# name, and checks it against the signed Release file and the .dsc checksums.
#
# FFmpeg's x86 assembly is built with Debian's NASM: ZoomJPEG through the DLL
# then takes about as long as natively, and 1.7 to 2 times as long without it
# (docs/windows.md). JPEGZOOM_FFMPEG_NASM=0 leaves it out (--disable-x86asm);
# the DLL tests pass with either build, byte for byte. 32-bit arithmetic is
# SSE2, as in the library, so that the scaler's colour tables round as on
# x86-64.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

x86asm=(--enable-x86asm)
tools=(nasm)
if [ "${JPEGZOOM_FFMPEG_NASM:-1}" = 0 ]; then
  x86asm=(--disable-x86asm)
  tools=()
fi
target=${1:-i686}
case "$target" in
  i686)
    arch=x86
    extra_cflags=("--extra-cflags=-msse2 -mfpmath=sse")
    ;;
  x86_64)
    arch=x86_64
    extra_cflags=()  # SSE2 arithmetic is x86-64's own
    ;;
  *) echo "usage: $0 [i686|x86_64]" >&2; exit 2 ;;
esac
host=$target-w64-mingw32
cc=$host-gcc-posix
# Debian spells the target with a dash in package names.
toolchain=("gcc-mingw-w64-${target//_/-}-posix" "binutils-mingw-w64-${target//_/-}"
           "mingw-w64-${target//_/-}-dev")
if [ "$(id -u)" -eq 0 ]; then
  "$here/install-deps.sh" "${toolchain[@]:0:2}" dpkg-dev make xz-utils "${tools[@]}" >&2
fi

version=$(dpkg-query -W -f='${source:Version}' "libavcodec-dev:$(dpkg --print-architecture)")
case "$version" in
  *:5.1.*) ;;
  *) echo "libavcodec-dev comes from FFmpeg $version, not 5.1" >&2; exit 1 ;;
esac

configure_flags=(
  --enable-cross-compile --arch=$arch --target-os=mingw32 --cross-prefix=$host- --cc=$cc
  --enable-shared --disable-static
  --disable-programs --disable-doc --disable-debug --disable-autodetect --disable-network
  --disable-avformat --disable-avdevice --disable-avfilter --disable-swresample
  --disable-postproc --disable-w32threads --disable-pthreads
  --disable-everything --enable-decoder=mjpeg
  "${x86asm[@]}"
  "${extra_cflags[@]}"
  # The GCC and winpthread runtimes linked in, so that the DLLs need no
  # MinGW DLL; no link time in the PE header, so that the same inputs give
  # the same DLLs.
  "--extra-ldflags=-static -Wl,--no-insert-timestamp"
)

key=$( {
  echo "$target"
  echo "$version"
  printf '%s\n' "${configure_flags[@]}"
  dpkg-query -W "${toolchain[@]}" "${tools[@]}"
  cat "$0"
} | sha256sum | cut -c1-16)
cache_root=${JPEGZOOM_FFMPEG_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/7318jpegzoom/ffmpeg-windows}
result=$cache_root/${version#*:}-$target-$key
if [ -f "$result/SOURCE" ]; then
  echo "FFmpeg $version for $host from the cache" >&2
  echo "$result"
  exit 0
fi

mkdir -p "$cache_root"
work=$(mktemp -d "$cache_root/work.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A private apt state: the machine's own sources stay untouched.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  awk -v RS= -v ORS='\n\n' -v codename="$codename" '
    $0 ~ "(^|\n)Types:[^\n]*deb" && $0 ~ "(^|\n)Suites:[^\n]*" codename {
      sub(/Types:[^\n]*/, "Types: deb-src"); print
    }' "$f"
done >"$work/apt/sources.list.d/debian-src.sources"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$f" ] || continue
  awk -v codename="$codename" '$1 == "deb" && $0 ~ " " codename "[-/a-z]* " { $1 = "deb-src"; print }' "$f"
done >"$work/apt/sources.list.d/debian-src.list"
mkdir -p "$work/apt/cache/archives/partial"
apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt/sources.list.d"
             -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
             -o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" update -qq >&2
(cd "$work" && apt-get "${apt_options[@]}" source --download-only -qq "ffmpeg=$version" >&2)
dsc=$(ls "$work"/ffmpeg_*.dsc)
# apt-get has checked the .dsc against the signed index; dpkg-source checks
# every tarball against the checksums of the .dsc.
dpkg-source -x "$dsc" "$work/src" >&2

# An in-tree build with a fixed prefix, so that the DLLs hold no path of this
# machine: FFmpeg keeps its configure line in them.
# The install step strips the DLLs, and strip stamps them with the time
# unless given one: the date of the source's changelog entry.
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
(
  cd "$work/src"
  SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l debian/changelog -STimestamp)
  export SOURCE_DATE_EPOCH
  ./configure --prefix=/ffmpeg "${configure_flags[@]}" >&2
  # Each DLL's link map beside it, which names the runtime code linked in
  # for the bundle's notices (empty otherwise, LDSOFLAGS is only for them).
  make -j"$jobs" LDSOFLAGS='-Wl,-Map=$$(@:.dll=.map)' >&2
  make install DESTDIR="$work/install" >&2
)

staging=$result.partial
rm -rf "$staging"
mkdir -p "$staging/bin" "$staging/licences" "$staging/maps"
for dll in avcodec-59 avutil-57 swscale-6; do
  cp "$work/install/ffmpeg/bin/$dll.dll" "$staging/bin/"
  cp "$work/src/lib${dll%-*}/$dll.map" "$staging/maps/"
done
cp "$work/src/COPYING.LGPLv2.1" "$work/src/LICENSE.md" "$staging/licences/"
cp "$work/src/debian/copyright" "$staging/licences/debian-copyright"
cp "$dsc" "$staging/"
{
  echo "FFmpeg from the Debian source package ffmpeg $version"
  echo "Fetch the same source with: apt-get source ffmpeg=$version"
  echo "$(sha256sum "$dsc" | cut -d' ' -f1)  $(basename "$dsc")"
  echo "Built with:"
  dpkg-query -W -f='  ${Package} ${Version}\n' "${toolchain[@]}" "${tools[@]}"
  echo "Configure flags:"
  printf '  %s\n' "${configure_flags[@]}"
  echo "DLLs:"
  (cd "$staging/bin" && sha256sum ./*.dll | sed 's/^/  /')
} >"$staging/SOURCE"
rm -rf "$result"
mv "$staging" "$result"
echo "$result"
