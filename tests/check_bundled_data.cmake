# SPDX-License-Identifier: BSD-3-Clause
# Makes the chart and the README pictures afresh in WORK_DIR and compares them
# byte for byte with the committed ones in SOURCE_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}")
  endif()
endfunction()

run(${GENERATOR} ${WORK_DIR})
run(${JPEGZOOM} --quiet --size 640x480 --zoom 1 ${WORK_DIR}/chart-640x480.yuy2 ${WORK_DIR}/chart-before.jpg)
run(${JPEGZOOM} --quiet --size 640x480 --zoom 2 ${WORK_DIR}/chart-640x480.yuy2 ${WORK_DIR}/chart-after-zoom2x.jpg)

set(stale "")
foreach(pair "data/chart-640x480.yuy2;chart-640x480.yuy2" "data/chart-640x480.jpg;chart-640x480.jpg"
             "docs/chart-before.jpg;chart-before.jpg" "docs/chart-after-zoom2x.jpg;chart-after-zoom2x.jpg")
  list(GET pair 0 committed)
  list(GET pair 1 fresh)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/${committed} ${WORK_DIR}/${fresh}
                  RESULT_VARIABLE different)
  if(different)
    list(APPEND stale ${committed})
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "out of date: ${stale}; run scripts/make-bundled-data.sh")
endif()
