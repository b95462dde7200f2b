# SPDX-License-Identifier: BSD-3-Clause
# Cross build for 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu, against
# the arm64 packages of a multiarch system (dpkg --add-architecture arm64).
# Use: cmake -DCMAKE_TOOLCHAIN_FILE=<this file> ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and packages of the arm64 architecture only, headers shared.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Lets ctest run the cross-built tests where qemu-user is installed.
find_program(JPEGZOOM_QEMU_AARCH64 qemu-aarch64)
if(JPEGZOOM_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${JPEGZOOM_QEMU_AARCH64})
endif()
