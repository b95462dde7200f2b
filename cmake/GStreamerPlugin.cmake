# SPDX-License-Identifier: BSD-3-Clause
# The GStreamer element (gst/) is built when GStreamer 1.x and its base
# libraries are found, unless JPEGZOOM_BUILD_GSTREAMER is turned off.
#
# It is installed into ${JPEGZOOM_GSTREAMER_PLUGIN_DIR}: GStreamer's own plugin
# folder when the install prefix is GStreamer's, else lib/gstreamer-1.0 below
# the prefix, where GStreamer finds it through GST_PLUGIN_PATH.
find_package(PkgConfig QUIET)
# A cross build's pkg-config describes the build machine unless it was set up
# for the target: there the element is built only on request.
if(PKG_CONFIG_FOUND AND (NOT CMAKE_CROSSCOMPILING OR JPEGZOOM_BUILD_GSTREAMER))
  pkg_check_modules(JPEGZOOM_GSTREAMER QUIET IMPORTED_TARGET
    gstreamer-1.0 gstreamer-base-1.0 gstreamer-video-1.0)
endif()
option(JPEGZOOM_BUILD_GSTREAMER "Build the GStreamer element" ${JPEGZOOM_GSTREAMER_FOUND})
if(NOT JPEGZOOM_BUILD_GSTREAMER)
  if(CMAKE_CROSSCOMPILING)
    message(STATUS "Cross build: the jpegzoom element is built only with -DJPEGZOOM_BUILD_GSTREAMER=ON")
  elseif(NOT JPEGZOOM_GSTREAMER_FOUND)
    message(STATUS "GStreamer not found: the jpegzoom element is not built "
                   "(Debian: libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev)")
  endif()
  return()
endif()
if(NOT JPEGZOOM_GSTREAMER_FOUND)
  message(FATAL_ERROR "The GStreamer element needs GStreamer 1.x and its base libraries "
                      "(Debian: libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev). "
                      "Configure with -DJPEGZOOM_BUILD_GSTREAMER=OFF to build without it.")
endif()

set(JPEGZOOM_GSTREAMER_PLUGIN_DIR "" CACHE STRING
  "Where the GStreamer plugin is installed, relative to the install prefix (empty: automatic)")
if(JPEGZOOM_GSTREAMER_PLUGIN_DIR STREQUAL "")
  pkg_get_variable(_jpegzoom_gst_prefix gstreamer-1.0 prefix)
  pkg_get_variable(_jpegzoom_gst_plugins_dir gstreamer-1.0 pluginsdir)
  if(CMAKE_INSTALL_PREFIX STREQUAL _jpegzoom_gst_prefix AND
     _jpegzoom_gst_plugins_dir MATCHES "^${_jpegzoom_gst_prefix}/")
    string(REGEX REPLACE "^${_jpegzoom_gst_prefix}/" "" JPEGZOOM_GSTREAMER_PLUGIN_DIR
      "${_jpegzoom_gst_plugins_dir}")
  else()
    set(JPEGZOOM_GSTREAMER_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR}/gstreamer-1.0)
  endif()
endif()
add_subdirectory(gst)
