# SPDX-License-Identifier: BSD-3-Clause
# Every test has a time limit, so that a hang fails its test instead of
# stalling the whole run. Sanitizer and emulator runs pass a larger limit.
set(JPEGZOOM_TEST_TIMEOUT 300 CACHE STRING "Seconds a test may run before ctest stops it")

# Gives the tests added so far in the calling folder the limit, unless they
# set their own; tests found by gtest_discover_tests take it through
# PROPERTIES TIMEOUT instead.
function(jpegzoom_limit_test_times)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${JPEGZOOM_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()
