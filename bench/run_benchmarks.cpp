// SPDX-License-Identifier: BSD-3-Clause
#include "run_benchmarks.h"

#include <benchmark/benchmark.h>

namespace jpegzoom::bench {

// Arguments the library does not recognise end the run with status 1 before a benchmark starts, so
// callers remove their own flags first.
int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace jpegzoom::bench
