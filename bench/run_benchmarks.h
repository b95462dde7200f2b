// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_BENCH_RUN_BENCHMARKS_H
#define JPEGZOOM_BENCH_RUN_BENCHMARKS_H

namespace jpegzoom::bench {

// Runs the registered benchmarks with Google Benchmark's command line; the
// program's exit status.
int RunBenchmarks(int argc, char** argv);

}  // namespace jpegzoom::bench

#endif
