#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Cross-builds the 32-bit and the 64-bit Windows DLL with mingw-w64 and, for
# each, checks its exports, imports and version record, runs its byte-exact
# tests (streams, frames and the region exports' results) under wine against
# a reference file written by a native build (beside stand-in FFmpeg DLLs and
# beside FFmpeg DLLs built from Debian's source), compares those DLLs' decoded
# pictures with the native FFmpeg's, then builds the ZIP bundle and runs host
# programs from it unpacked in a clean folder.
# Use: scripts/ci/windows-dll.sh [TARGET...]   (default: i686 x86_64)
set -euo pipefail
cd "$(dirname "$0")/../.."
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(i686 x86_64)

# wine32 runs the 32-bit build; its packages come from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture to dpkg, for wine32 (the 32-bit DLL runs under wine)"
  dpkg --add-architecture i386
  apt-get update -qq
fi
scripts/install-deps.sh g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix \
  binutils-mingw-w64-i686 mingw-w64-i686-dev g++-mingw-w64-x86-64-posix \
  gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev python3-pefile \
  wine wine32:i386 wine64 unzip llvm-14 lld-14

jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
native=build-dll-reference

# The FFmpeg DLLs of every target build (or come from the cache, see the
# script) in the background from here on: FFmpeg's configure script, the
# tests under wine and the bundle checks keep only one core busy, and the
# builds beside them fill the others. Should a step fail, the stage ends
# once they have, leaving nothing running.
ffmpeg_builds=()
trap wait EXIT
for target in "${targets[@]}"; do
  mkdir -p "build-windows-$target"
  scripts/build-ffmpeg-windows.sh "$target" >"build-windows-$target/ffmpeg.log" 2>&1 &
  ffmpeg_builds+=($!)
done

# One native build writes the reference file and the decoded pictures that
# both DLLs are compared with.
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DJPEGZOOM_BUILD_TESTS=OFF \
  -DJPEGZOOM_BUILD_BENCHMARKS=OFF -DJPEGZOOM_BUILD_DLL_TESTS=ON
cmake --build "$native" -j"$jobs" --target write_dll_reference bundle_host example_host \
  decoded_pictures
"$native/tests/dll/write_dll_reference" "$PWD/$native/dll-reference.bin"
"$native/tests/dll/decoded_pictures" "$native/dll-reference.bin" 2>/dev/null >"$native/pictures.txt"

# Once the library calls FFmpeg, the DLL must import every listed function.
ffmpeg_used=()
if grep -rqE '#include <lib(avcodec|avutil|swscale)/' src; then
  ffmpeg_used=(--ffmpeg-used)
fi

# One 64-bit wine prefix runs the programs of both: it is made only once.
export WINEPREFIX="$PWD/build-windows-wine" WINEDEBUG=-all

for i in "${!targets[@]}"; do
  target=${targets[$i]}
  cross=build-windows-$target
  echo "== $target"
  if ! wait "${ffmpeg_builds[$i]}"; then
    cat "$cross/ffmpeg.log" >&2
    exit 1
  fi
  # The script's last line names the result.
  ffmpeg_dir=$(tail -n1 "$cross/ffmpeg.log")
  cmake -S . -B "$cross" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$target-w64-mingw32.cmake" \
    -DJPEGZOOM_BUILD_TESTS=OFF -DJPEGZOOM_BUILD_BENCHMARKS=OFF -DJPEGZOOM_BUILD_DLL_TESTS=ON \
    -DJPEGZOOM_DLL_REFERENCE_FILE="$PWD/$native/dll-reference.bin" \
    -DJPEGZOOM_WINDOWS_FFMPEG_DIR="$ffmpeg_dir"
  cmake --build "$cross" -j"$jobs"

  /usr/bin/python3 scripts/ci/check_windows_dll.py "$cross/bin/7318JPEGZoom.dll" --target "$target" \
    --exports-dir cmake/windows --ffmpeg-libdir /usr/lib/x86_64-linux-gnu "${ffmpeg_used[@]}"

  ctest --test-dir "$cross" --output-on-failure
  if [ "$target" = i686 ]; then
    # Hosts of the 32-bit DLL often run it on CPUs without AVX2, and its
    # SSE2 kernels are 32-bit code, which no native test runs: the same bytes
    # from them. The 64-bit DLL's are the x86-64 code the native suite checks
    # at every level.
    JPEGZOOM_SIMD=sse2 ctest --test-dir "$cross" --output-on-failure
  fi

  # The FFmpeg DLLs' pictures of the reference JPEGs are the native FFmpeg's.
  (cd "$cross/bin-ffmpeg" && wine decoded_pictures.exe "$PWD/../../$native/dll-reference.bin") \
    2>/dev/null | tr -d '\r' >"$cross/pictures.txt"
  diff "$native/pictures.txt" "$cross/pictures.txt"
  echo "decoded pictures: $(wc -l <"$cross/pictures.txt") inputs, the same as natively"

  scripts/ci/windows-bundle-test.sh "$target" "$cross" "$native"
done
