# SPDX-License-Identifier: BSD-3-Clause
# The Python package (python/) is built when Python 3's development files are
# found, unless JPEGZOOM_BUILD_PYTHON is turned off. Python3_EXECUTABLE picks
# the interpreter (on Debian, /usr/bin/python3 is the one its python3-*
# packages serve).
find_package(Python3 QUIET COMPONENTS Interpreter Development.Module)
option(JPEGZOOM_BUILD_PYTHON "Build the Python package" ${Python3_Development.Module_FOUND})
if(NOT JPEGZOOM_BUILD_PYTHON)
  if(NOT Python3_Development.Module_FOUND)
    message(STATUS "Python 3 development files not found: the Python package is not built "
                   "(Debian: python3-dev)")
  endif()
  return()
endif()
if(NOT Python3_Development.Module_FOUND)
  message(FATAL_ERROR "The Python package needs Python 3's development files (Debian: "
                      "python3-dev). Configure with -DJPEGZOOM_BUILD_PYTHON=OFF to build without it.")
endif()

# Relative to the install prefix: Debian's interpreters read dist-packages,
# others site-packages.
if(Python3_SITEARCH MATCHES "dist-packages")
  set(_jpegzoom_python_dir lib/python${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}/dist-packages)
else()
  set(_jpegzoom_python_dir lib/python${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}/site-packages)
endif()
set(JPEGZOOM_PYTHON_INSTALL_DIR ${_jpegzoom_python_dir} CACHE STRING
  "Where the Python package is installed, relative to the install prefix")
add_subdirectory(python)
