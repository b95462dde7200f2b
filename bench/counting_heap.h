// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_BENCH_COUNTING_HEAP_H
#define JPEGZOOM_BENCH_COUNTING_HEAP_H

#include <cstddef>

namespace jpegzoom::bench {

// The bench binary replaces the heap functions with ones that forward to
// glibc and, between StartHeapCount and StopHeapCount, track the bytes in
// use. Blocks from malloc, calloc and realloc (the library's HeapBuffer,
// libjpeg) are counted apart from aligned blocks (posix_memalign,
// aligned_alloc, memalign: FFmpeg's av_malloc). Single-threaded use only.
struct HeapPeaks {
  std::size_t plain;    // peak bytes in plain blocks
  std::size_t aligned;  // peak bytes in aligned blocks
  std::size_t total;    // peak of both together
};

void StartHeapCount();
HeapPeaks StopHeapCount();

}  // namespace jpegzoom::bench

#endif
