// SPDX-License-Identifier: BSD-3-Clause
// JpegStreamSplitter over one long frame pushed in pieces of 1 byte to
// 64 KiB. A walk that resumes where it stopped costs the same per byte for a
// frame 16 times longer, however small the pieces (1 MiB stays in the caches,
// 16 MiB runs at memory speed); one that started over would cost 16 times
// more per byte.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "jpeg_stream_splitter.h"
#include "run_benchmarks.h"

namespace {

using jpegzoom::stream::JpegStreamSplitter;

// A frame header, a scan header, `bytes` of entropy-coded data without an FF,
// and the EOI.
std::vector<uint8_t> LongFrame(size_t bytes) {
  std::vector<uint8_t> frame = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x01, 0xE0, 0x02, 0x80,
                                0x01, 0x01, 0x11, 0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00,
                                0x00, 0x3F, 0x00};
  for (size_t i = 0; i < bytes; ++i) frame.push_back(static_cast<uint8_t>(i % 251));
  frame.push_back(0xFF);
  frame.push_back(0xD9);
  return frame;
}

void SplitInPieces(benchmark::State& state, size_t frameBytes, size_t piece) {
  const std::vector<uint8_t> frame = LongFrame(frameBytes);
  for (auto _ : state) {
    JpegStreamSplitter splitter(UINT64_MAX);
    size_t frames = 0;
    for (size_t at = 0; at < frame.size(); at += piece) {
      splitter.Push(std::span<const uint8_t>(frame).subspan(at, std::min(piece, frame.size() - at)));
      while (splitter.Pop()) ++frames;
    }
    benchmark::DoNotOptimize(frames);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}

}  // namespace

int main(int argc, char** argv) {
  for (const size_t mib : {1, 16}) {
    for (const size_t piece : {size_t{1}, size_t{4096}, size_t{65536}}) {
      benchmark::RegisterBenchmark(
          ("Split/" + std::to_string(mib) + "MiB/pieces:" + std::to_string(piece)).c_str(),
          [mib, piece](benchmark::State& s) { SplitInPieces(s, mib << 20, piece); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  return jpegzoom::bench::RunBenchmarks(argc, argv);
}
