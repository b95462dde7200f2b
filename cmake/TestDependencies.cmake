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

if(JPEGZOOM_BUILD_TESTS AND NOT GTest_FOUND)
  message(FATAL_ERROR "The tests need GoogleTest (Debian: libgtest-dev libgmock-dev). "
                      "Configure with -DBUILD_TESTING=OFF to build without them.")
elseif(NOT JPEGZOOM_BUILD_TESTS AND NOT GTest_FOUND)
  message(STATUS "GoogleTest not found: the tests are not built")
endif()
if(JPEGZOOM_BUILD_BENCHMARKS AND NOT benchmark_FOUND)
  message(FATAL_ERROR "The benchmarks need Google Benchmark (Debian: libbenchmark-dev). "
                      "Configure with -DJPEGZOOM_BUILD_BENCHMARKS=OFF to build without them.")
elseif(NOT JPEGZOOM_BUILD_BENCHMARKS AND NOT benchmark_FOUND)
  message(STATUS "Google Benchmark not found: the benchmarks are not built")
endif()
