#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Cross-builds the 32-bit Windows DLL with mingw-w64, checks its exports,
# imports and version record, runs its byte-exact tests (streams, frames and
# the region exports' results) under wine against a reference file written
# by a native build (beside stand-in FFmpeg DLLs and
# beside FFmpeg DLLs built from Debian's source), compares those DLLs' decoded
# pictures with the native FFmpeg's, then builds the ZIP bundle and runs a
# host program from it unpacked in a clean folder.
set -euo pipefail
cd "$(dirname "$0")/../.."

# wine32 runs the 32-bit build; its packages come from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture to dpkg, for wine32 (the 32-bit DLL runs under wine)"
  dpkg --add-architecture i386
  apt-get update -qq
fi
scripts/install-deps.sh g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix \
  binutils-mingw-w64-i686 mingw-w64-i686-dev python3-pefile wine wine32:i386 unzip \
  llvm-14 lld-14

# Cached between runs (see the script); its last line names the result.
ffmpeg_dir=$(scripts/build-ffmpeg-windows.sh | tail -n1)

jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
native=build-dll-reference
cross=build-windows-i686

cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DJPEGZOOM_BUILD_TESTS=OFF \
  -DJPEGZOOM_BUILD_BENCHMARKS=OFF -DJPEGZOOM_BUILD_DLL_TESTS=ON
cmake --build "$native" -j"$jobs" --target write_dll_reference bundle_host decoded_pictures
"$native/tests/dll/write_dll_reference" "$PWD/$native/dll-reference.bin"

cmake -S . -B "$cross" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake \
  -DJPEGZOOM_BUILD_TESTS=OFF -DJPEGZOOM_BUILD_BENCHMARKS=OFF -DJPEGZOOM_BUILD_DLL_TESTS=ON \
  -DJPEGZOOM_DLL_REFERENCE_FILE="$PWD/$native/dll-reference.bin" \
  -DJPEGZOOM_WINDOWS_FFMPEG_DIR="$ffmpeg_dir"
cmake --build "$cross" -j"$jobs"

# Once the library calls FFmpeg, the DLL must import every listed function.
ffmpeg_used=()
if grep -rqE '#include <lib(avcodec|avutil|swscale)/' src; then
  ffmpeg_used=(--ffmpeg-used)
fi
/usr/bin/python3 scripts/ci/check_windows_dll.py "$cross/bin/7318JPEGZoom.dll" \
  --exports-dir cmake/windows --ffmpeg-libdir /usr/lib/x86_64-linux-gnu "${ffmpeg_used[@]}"

export WINEPREFIX="$PWD/$cross/wine" WINEDEBUG=-all
ctest --test-dir "$cross" --output-on-failure
# Hosts of the 32-bit DLL often run it on CPUs without AVX2: the same bytes
# from the SSE2 kernels.
JPEGZOOM_SIMD=sse2 ctest --test-dir "$cross" --output-on-failure

# The FFmpeg DLLs' pictures of the reference JPEGs are the native FFmpeg's.
"$native/tests/dll/decoded_pictures" "$native/dll-reference.bin" 2>/dev/null >"$native/pictures.txt"
(cd "$cross/bin-ffmpeg" && wine decoded_pictures.exe "$PWD/../../$native/dll-reference.bin") \
  2>/dev/null | tr -d '\r' >"$cross/pictures.txt"
diff "$native/pictures.txt" "$cross/pictures.txt"
echo "decoded pictures: $(wc -l <"$cross/pictures.txt") inputs, the same as natively"

scripts/ci/windows-bundle-test.sh "$cross" "$native"
