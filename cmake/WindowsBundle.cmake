# SPDX-License-Identifier: BSD-3-Clause
# The ZIP bundle for Windows hosts (`cmake --build <dir> --target package`):
# the DLL with its import libraries (lib7318JPEGZoom.dll.a for MinGW,
# 7318JPEGZoom.lib for MSVC) and module-definition file, zoom_api.h, the
# FFmpeg DLLs it loads with their licence texts and source version, and a
# README for Windows hosts.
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
else()
  set(dlltool_machine i386)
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
install(FILES ${PROJECT_SOURCE_DIR}/cmake/windows/README-bundle.txt DESTINATION .
  RENAME README.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME 7318JPEGZoom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME 7318JPEGZoom-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
