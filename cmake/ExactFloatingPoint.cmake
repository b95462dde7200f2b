# SPDX-License-Identifier: BSD-3-Clause
# The output bytes depend on the rounding of every floating-point operation:
# nothing may contract a multiply and an add, reassociate, or keep a wider
# intermediate than the source asks for. Applied to every target.
if(MSVC)
  add_compile_options(/fp:precise)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_compile_options(/arch:SSE2)
  endif()
else()
  add_compile_options(-ffp-contract=off -fno-fast-math)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$" OR
     (CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "86"))
    add_compile_options(-msse2 -mfpmath=sse)
  endif()
endif()
