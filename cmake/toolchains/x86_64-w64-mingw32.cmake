# SPDX-License-Identifier: BSD-3-Clause
# Cross build of the 64-bit Windows DLL with Debian's mingw-w64
# (g++-mingw-w64-x86-64-posix).
# Use: cmake -DCMAKE_TOOLCHAIN_FILE=<this file> ...
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(JPEGZOOM_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
