# SPDX-License-Identifier: BSD-3-Clause
# The library needs only FFmpeg. GoogleTest and Google Benchmark are looked up
# here so that the tests and benchmarks default to off, with a message, on a
# machine that lacks them; asking for them explicitly without the package
# fails at once instead of deep inside tests/ or bench/.
find_package(GTest QUIET)
find_package(benchmark QUIET)
option(BUILD_TESTING "Build the tests (needs GoogleTest)" ${GTest_FOUND})
option(JPEGZOOM_BUILD_TESTS "Build the tests" ${BUILD_TESTING})
option(JPEGZOOM_BUILD_BENCHMARKS "Build the benchmarks (needs Google Benchmark)" ${benchmark_FOUND})

function(jpegzoom_check_optional_part wanted found part package debian_packages off_option)
  if(${wanted} AND NOT ${found})
    message(FATAL_ERROR "The ${part} need ${package} (Debian: ${debian_packages}). "
                        "Configure with -D${off_option}=OFF to build without them.")
  elseif(NOT ${wanted} AND NOT ${found})
    message(STATUS "${package} not found: the ${part} are not built")
  endif()
endfunction()
jpegzoom_check_optional_part(JPEGZOOM_BUILD_TESTS GTest_FOUND tests GoogleTest
  "libgtest-dev libgmock-dev" BUILD_TESTING)
jpegzoom_check_optional_part(JPEGZOOM_BUILD_BENCHMARKS benchmark_FOUND benchmarks
  "Google Benchmark" libbenchmark-dev JPEGZOOM_BUILD_BENCHMARKS)
