# SPDX-License-Identifier: BSD-3-Clause
# What the two Windows cross builds with Debian's mingw-w64 share; the
# toolchain file of each target sets CMAKE_SYSTEM_PROCESSOR and
# JPEGZOOM_MINGW_PREFIX, then includes this. The posix thread model, because
# GoogleTest needs std::mutex; the library starts no threads, and links its
# runtime statically, so it needs no MinGW DLL.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${JPEGZOOM_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${JPEGZOOM_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${JPEGZOOM_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${JPEGZOOM_MINGW_PREFIX}-dlltool)
set(CMAKE_OBJCOPY ${JPEGZOOM_MINGW_PREFIX}-objcopy)

set(CMAKE_FIND_ROOT_PATH /usr/${JPEGZOOM_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Lets ctest run the cross-built tests where wine is installed: Debian's
# `wine` runs 32-bit programs and hands 64-bit ones to wine64.
find_program(JPEGZOOM_WINE wine)
if(JPEGZOOM_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${JPEGZOOM_WINE})
endif()
