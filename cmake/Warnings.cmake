# SPDX-License-Identifier: BSD-3-Clause
# The warnings that the library's code and the tests are kept free of (MSVC,
# untested here, keeps its defaults).
if(MSVC)
  set(JPEGZOOM_WARNING_FLAGS "")
else()
  set(JPEGZOOM_WARNING_FLAGS -Wall -Wextra)
endif()
