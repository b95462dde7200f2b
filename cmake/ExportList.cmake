# SPDX-License-Identifier: BSD-3-Clause
# The exports come from one list, src/exports.txt (name and Windows ordinal a
# line); this writes what the linkers take from it. Every ELF export carries
# the version node JPEGZOOM_EXPORT_VERSION; a host linked against a library
# without versions binds to it all the same, as the default version.
set(JPEGZOOM_EXPORT_VERSION JPEGZOOM_1)
set(JPEGZOOM_EXPORT_LIST ${PROJECT_SOURCE_DIR}/src/exports.txt)

# Names and ordinals of the list in `file`, in its order, into the lists
# `names_var` and `ordinals_var`.
function(jpegzoom_read_exports file names_var ordinals_var)
  file(STRINGS ${file} lines REGEX "^[^#]")
  set(names)
  set(ordinals)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*) ([1-9][0-9]*)$")
      message(FATAL_ERROR "${file}: not a name and an ordinal: '${line}'")
    endif()
    list(APPEND names ${CMAKE_MATCH_1})
    list(APPEND ordinals ${CMAKE_MATCH_2})
  endforeach()
  set(${names_var} ${names} PARENT_SCOPE)
  set(${ordinals_var} ${ordinals} PARENT_SCOPE)
endfunction()

# Leaves `file` alone when it already holds `content`, so that nothing that
# depends on it is rebuilt.
function(jpegzoom_write_if_changed file content)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${file} "${content}")
endfunction()

# The version script at `map_file` and the module definition at `def_file`.
# The .def is kept in the source tree, where the Windows bundle ships it from;
# it is rewritten only when the list changes.
function(jpegzoom_write_export_files list_file map_file def_file)
  jpegzoom_read_exports(${list_file} names ordinals)
  set(map "${JPEGZOOM_EXPORT_VERSION} {\n  global:\n")
  set(def "")
  string(APPEND def
    "; Names and ordinals are fixed: hosts may bind ZoomJPEG and ZoomYUY2 by\n"
    "; ordinal. New exports only ever go after the last ordinal.\n"
    "; Written by cmake/ExportList.cmake from src/exports.txt.\n"
    "LIBRARY \"7318JPEGZoom.dll\"\nEXPORTS\n")
  foreach(name ordinal IN ZIP_LISTS names ordinals)
    string(APPEND map "    ${name};\n")
    string(LENGTH "${name}" length)
    set(padding "")
    if(length LESS 15)
      math(EXPR pad "15 - ${length}")
      string(REPEAT " " ${pad} padding)
    endif()
    string(APPEND def "    ${name}${padding} @${ordinal}\n")
  endforeach()
  string(APPEND map "  local:\n    *;\n};\n")
  jpegzoom_write_if_changed(${map_file} "${map}")
  jpegzoom_write_if_changed(${def_file} "${def}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
endfunction()
