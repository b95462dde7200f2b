# SPDX-License-Identifier: BSD-3-Clause
# Cross build of the 32-bit Windows DLL with Debian's mingw-w64
# (g++-mingw-w64-i686-posix).
# Use: cmake -DCMAKE_TOOLCHAIN_FILE=<this file> ...
# i686 makes ExactFloatingPoint.cmake add -msse2 -mfpmath=sse: x87 arithmetic
# would round differently and change output bytes.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(JPEGZOOM_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
