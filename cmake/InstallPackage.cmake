# SPDX-License-Identifier: BSD-3-Clause
# What `cmake --install` adds besides the library and its header: a CMake
# package, so that find_package(7318JPEGZoom) gives 7318JPEGZoom::7318JPEGZoom,
# and a pkg-config file, 7318jpegzoom.pc.
include(CMakePackageConfigHelpers)

# A static archive needs FFmpeg (and libm) at the consumer's link: the package
# config looks FFmpeg up through pkg-config as 7318JPEGZoom::FFmpeg, and the .pc
# file names it under Requires.private. A shared object carries its own.
if(JPEGZOOM_LIBRARY_TYPE STREQUAL "SHARED")
  set(JPEGZOOM_PACKAGE_NEEDS_FFMPEG OFF)
  set(JPEGZOOM_PC_PRIVATE "")
else()
  set(JPEGZOOM_PACKAGE_NEEDS_FFMPEG ON)
  target_link_libraries(jpegzoom INTERFACE $<INSTALL_INTERFACE:$<LINK_ONLY:7318JPEGZoom::FFmpeg>>)
  set(JPEGZOOM_PC_PRIVATE
    "Requires.private: libavcodec libavutil libswscale\nLibs.private: -lm")
endif()

set(JPEGZOOM_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/7318JPEGZoom)
install(EXPORT 7318JPEGZoomTargets
  NAMESPACE 7318JPEGZoom::
  FILE 7318JPEGZoomTargets.cmake
  DESTINATION ${JPEGZOOM_CMAKE_DIR})
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/7318JPEGZoomConfig.cmake.in
  ${PROJECT_BINARY_DIR}/7318JPEGZoomConfig.cmake
  INSTALL_DESTINATION ${JPEGZOOM_CMAKE_DIR})
# Same major version: the soname changes with it and nothing else.
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/7318JPEGZoomConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/7318JPEGZoomConfig.cmake
  ${PROJECT_BINARY_DIR}/7318JPEGZoomConfigVersion.cmake
  DESTINATION ${JPEGZOOM_CMAKE_DIR})

# Paths in the .pc file are relative to its own place, so that an installed tree
# can be moved.
file(RELATIVE_PATH JPEGZOOM_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" JPEGZOOM_PC_TO_PREFIX "${JPEGZOOM_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/7318jpegzoom.pc.in
  ${PROJECT_BINARY_DIR}/7318jpegzoom.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/7318jpegzoom.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
