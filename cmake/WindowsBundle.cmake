# SPDX-License-Identifier: BSD-3-Clause
# The ZIP bundle for Windows hosts (`cmake --build <dir> --target package`),
# 7318JPEGZoom-<version>-win32.zip or -win64.zip: the stripped DLL with its
# debug file, its import libraries (lib7318JPEGZoom.dll.a for MinGW,
# 7318JPEGZoom.lib for MSVC) and module-definition file, zoom_api.h, the
# FFmpeg DLLs it loads with their licence texts and source version, the
# project's licence, the notices for the toolchain runtime linked into the
# DLLs, an example host and a README for Windows hosts.
#
# The FFmpeg DLLs come from JPEGZOOM_WINDOWS_FFMPEG_DIR, the folder that
# scripts/build-ffmpeg-windows.sh prints; the DLL tests use them too.

set(JPEGZOOM_WINDOWS_FFMPEG_DIR "" CACHE PATH
  "FFmpeg DLLs for the DLL tests and the bundle: the folder scripts/build-ffmpeg-windows.sh prints")
if(NOT JPEGZOOM_WINDOWS_FFMPEG_DIR)
  message(STATUS "No JPEGZOOM_WINDOWS_FFMPEG_DIR: no bundle, and the DLL tests use stand-ins only")
  return()
endif()
if(NOT EXISTS ${JPEGZOOM_WINDOWS_FFMPEG_DIR}/SOURCE)
  message(FATAL_ERROR "${JPEGZOOM_WINDOWS_FFMPEG_DIR} is no result of scripts/build-ffmpeg-windows.sh")
endif()
# MSVC's own import-library format, in which an import is one short record:
# the long form that GNU dlltool writes carries objects without the SafeSEH
# mark, which a 32-bit link with /SAFESEH refuses.
find_program(JPEGZOOM_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14)
if(NOT JPEGZOOM_LLVM_DLLTOOL)
  message(FATAL_ERROR "The bundle's MSVC import library needs llvm-dlltool (Debian: llvm-14)")
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(dlltool_machine i386:x86-64)
  set(JPEGZOOM_BUNDLE_BITS 64)
  set(JPEGZOOM_BUNDLE_PLATFORM "64-bit Windows (x64)")
  set(JPEGZOOM_BUNDLE_OTHER "32-bit programs take 7318JPEGZoom-${PROJECT_VERSION}-win32.zip.")
  set(JPEGZOOM_BUNDLE_MINGW_CC x86_64-w64-mingw32-gcc)
  set(JPEGZOOM_BUNDLE_MSVC_ARCH x64)
else()
  set(dlltool_machine i386)
  set(JPEGZOOM_BUNDLE_BITS 32)
  set(JPEGZOOM_BUNDLE_PLATFORM "32-bit Windows (x86)")
  set(JPEGZOOM_BUNDLE_OTHER "64-bit programs take 7318JPEGZoom-${PROJECT_VERSION}-win64.zip.")
  set(JPEGZOOM_BUNDLE_MINGW_CC i686-w64-mingw32-gcc)
  set(JPEGZOOM_BUNDLE_MSVC_ARCH x86)
endif()
set(jpegzoom_def ${PROJECT_SOURCE_DIR}/src/win/7318JPEGZoom.def)
set(jpegzoom_msvc_lib ${PROJECT_BINARY_DIR}/bundle/7318JPEGZoom.lib)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/bundle)
add_custom_command(OUTPUT ${jpegzoom_msvc_lib}
  COMMAND ${JPEGZOOM_LLVM_DLLTOOL} -m ${dlltool_machine} -d ${jpegzoom_def} -D 7318JPEGZoom.dll
          -l ${jpegzoom_msvc_lib}
  DEPENDS ${jpegzoom_def}
  COMMENT "Making the MSVC import library of 7318JPEGZoom.dll")
add_custom_target(jpegzoom_msvc_import_lib ALL DEPENDS ${jpegzoom_msvc_lib})
install(FILES ${jpegzoom_msvc_lib} ${jpegzoom_def} DESTINATION ${CMAKE_INSTALL_LIBDIR})

set(ffmpeg_dlls "")
foreach(dll IN LISTS JPEGZOOM_FFMPEG_DLLS)
  list(APPEND ffmpeg_dlls ${JPEGZOOM_WINDOWS_FFMPEG_DIR}/bin/${dll}.dll)
endforeach()
install(FILES ${ffmpeg_dlls} DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${JPEGZOOM_WINDOWS_FFMPEG_DIR}/licences/ DESTINATION licences/FFmpeg)
file(GLOB ffmpeg_dsc ${JPEGZOOM_WINDOWS_FFMPEG_DIR}/*.dsc)
install(FILES ${ffmpeg_dsc} DESTINATION licences/FFmpeg)
install(FILES ${JPEGZOOM_WINDOWS_FFMPEG_DIR}/SOURCE DESTINATION licences/FFmpeg
  RENAME SOURCE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION . RENAME NOTICE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/windows/THIRD-PARTY-NOTICES.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/host.c DESTINATION example)
string(REGEX REPLACE "." "=" JPEGZOOM_BUNDLE_UNDERLINE
  "7318JPEGZoom ${PROJECT_VERSION} for ${JPEGZOOM_BUNDLE_PLATFORM}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/README-bundle.txt.in
  ${PROJECT_BINARY_DIR}/bundle/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/bundle/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME 7318JPEGZoom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME 7318JPEGZoom-${PROJECT_VERSION}-win${JPEGZOOM_BUNDLE_BITS})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
