# SPDX-License-Identifier: BSD-3-Clause
# Cross build of the 32-bit Windows DLL with Debian's mingw-w64. The posix
# thread model, because GoogleTest needs std::mutex; the library starts no
# threads, and links its runtime statically, so it needs no MinGW DLL.
# Use: cmake -DCMAKE_TOOLCHAIN_FILE=<this file> ...
set(CMAKE_SYSTEM_NAME Windows)
# i686 makes ExactFloatingPoint.cmake add -msse2 -mfpmath=sse: x87 arithmetic
# would round differently and change output bytes.
set(CMAKE_SYSTEM_PROCESSOR i686)

set(JPEGZOOM_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${JPEGZOOM_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JPEGZOOM_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${JPEGZOOM_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${JPEGZOOM_MINGW_PREFIX}-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${JPEGZOOM_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Lets ctest run the cross-built tests where wine is installed.
find_program(JPEGZOOM_WINE wine)
if(JPEGZOOM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${JPEGZOOM_WINE})
endif()
