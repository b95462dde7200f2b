# SPDX-License-Identifier: BSD-3-Clause
# FFmpeg 5.1 (libavcodec, libavutil, libswscale) for the decoder, as the one
# target jpegzoom_ffmpeg.
#
# Normally FFmpeg is found through pkg-config, or, for an FFmpeg build without
# pkg-config files (a shared build unpacked on Windows), in JPEGZOOM_FFMPEG_ROOT
# (include/ and lib/ below it).
#
# Where no FFmpeg for the target exists (the Windows cross build), the library
# links against import libraries that dlltool makes from the lists
# cmake/windows/<dll>.exports, so the DLL imports exactly those functions from
# the DLLs of FFmpeg 5.1, and compiles against the build machine's FFmpeg
# headers (JPEGZOOM_FFMPEG_HEADERS_DIR). That mode also gives
# jpegzoom_ffmpeg_headers (headers only) and, per DLL, the module-definition
# file ${JPEGZOOM_FFMPEG_IMPORT_DIR}/<dll>.def.

set(JPEGZOOM_FFMPEG_DLLS avcodec-59 avutil-57 swscale-6)

if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(_jpegzoom_import_lists_default ON)
else()
  set(_jpegzoom_import_lists_default OFF)
endif()
option(JPEGZOOM_FFMPEG_IMPORT_LISTS
  "Link FFmpeg through import libraries made from cmake/windows/*.exports"
  ${_jpegzoom_import_lists_default})

add_library(jpegzoom_ffmpeg INTERFACE)

# Writes <dll>.def from the list of function names, one a line ('#' starts a
# comment line).
function(jpegzoom_write_ffmpeg_definition dll list_file def_file)
  file(STRINGS ${list_file} lines)
  set(names "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "${list_file}: '${line}' is not a function name")
    endif()
    string(APPEND names "    ${line}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${def_file}
    CONTENT "LIBRARY \"${dll}.dll\"\nEXPORTS\n${names}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
endfunction()

function(jpegzoom_use_ffmpeg_import_lists)
  if(NOT CMAKE_DLLTOOL)
    message(FATAL_ERROR "JPEGZOOM_FFMPEG_IMPORT_LISTS needs dlltool (CMAKE_DLLTOOL)")
  endif()
  # FFmpeg's public headers are plain C; the build machine's serve any x86
  # target (avconfig.h holds only endianness and fast unaligned access).
  find_path(JPEGZOOM_FFMPEG_HEADERS_DIR libavcodec/avcodec.h
    PATHS /usr/include/x86_64-linux-gnu /usr/include/i386-linux-gnu /usr/include /usr/local/include
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT JPEGZOOM_FFMPEG_HEADERS_DIR)
    message(FATAL_ERROR "FFmpeg headers not found: set JPEGZOOM_FFMPEG_HEADERS_DIR to the folder "
                        "holding libavcodec/, libavutil/ and libswscale/")
  endif()
  # Only the three header folders are staged: the folder they sit in may also
  # hold the build machine's C library headers, which must not shadow the
  # target's.
  set(staged ${CMAKE_BINARY_DIR}/ffmpeg-headers)
  foreach(folder libavcodec libavutil libswscale)
    if(NOT EXISTS ${staged}/${folder})
      file(MAKE_DIRECTORY ${staged})
      file(CREATE_LINK ${JPEGZOOM_FFMPEG_HEADERS_DIR}/${folder} ${staged}/${folder}
        SYMBOLIC COPY_ON_ERROR)
    endif()
  endforeach()
  add_library(jpegzoom_ffmpeg_headers INTERFACE)
  target_include_directories(jpegzoom_ffmpeg_headers SYSTEM INTERFACE ${staged})

  set(import_dir ${CMAKE_BINARY_DIR}/ffmpeg-import)
  set(import_libs "")
  foreach(dll IN LISTS JPEGZOOM_FFMPEG_DLLS)
    set(def_file ${import_dir}/${dll}.def)
    set(import_lib ${import_dir}/lib${dll}.dll.a)
    jpegzoom_write_ffmpeg_definition(${dll} ${PROJECT_SOURCE_DIR}/cmake/windows/${dll}.exports
      ${def_file})
    add_custom_command(OUTPUT ${import_lib}
      COMMAND ${CMAKE_DLLTOOL} --input-def ${def_file} --dllname ${dll}.dll
              --output-lib ${import_lib}
      DEPENDS ${def_file}
      COMMENT "Making the import library of ${dll}.dll")
    list(APPEND import_libs ${import_lib})
  endforeach()
  add_custom_target(jpegzoom_ffmpeg_import_libs DEPENDS ${import_libs})
  add_dependencies(jpegzoom_ffmpeg jpegzoom_ffmpeg_import_libs)
  target_link_libraries(jpegzoom_ffmpeg INTERFACE jpegzoom_ffmpeg_headers ${import_libs})
  set(JPEGZOOM_FFMPEG_IMPORT_DIR ${import_dir} PARENT_SCOPE)
endfunction()

function(jpegzoom_find_ffmpeg)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(JPEGZOOM_FFMPEG_PC QUIET IMPORTED_TARGET GLOBAL
      libavcodec libavutil libswscale)
  endif()
  if(JPEGZOOM_FFMPEG_PC_FOUND)
    target_link_libraries(jpegzoom_ffmpeg INTERFACE PkgConfig::JPEGZOOM_FFMPEG_PC)
    return()
  endif()
  set(JPEGZOOM_FFMPEG_ROOT "" CACHE PATH "FFmpeg build with include/ and lib/, where pkg-config has none")
  find_path(JPEGZOOM_FFMPEG_INCLUDE_DIR libavcodec/avcodec.h
    HINTS ${JPEGZOOM_FFMPEG_ROOT}/include REQUIRED)
  target_include_directories(jpegzoom_ffmpeg SYSTEM INTERFACE ${JPEGZOOM_FFMPEG_INCLUDE_DIR})
  foreach(name avcodec avutil swscale)
    find_library(JPEGZOOM_FFMPEG_${name}_LIBRARY ${name} HINTS ${JPEGZOOM_FFMPEG_ROOT}/lib REQUIRED)
    target_link_libraries(jpegzoom_ffmpeg INTERFACE ${JPEGZOOM_FFMPEG_${name}_LIBRARY})
  endforeach()
endfunction()

if(JPEGZOOM_FFMPEG_IMPORT_LISTS)
  jpegzoom_use_ffmpeg_import_lists()
else()
  jpegzoom_find_ffmpeg()
endif()
