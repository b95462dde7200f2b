// Both exports beside the peer pipeline (libswscale + libjpeg-turbo, and the
// FFmpeg decoder before them for ZoomJPEG), the peer's stages alone, the
// straightforward reference path, on the same frames in one run. Each
// benchmark first makes one call with the heap counted and reports its peak
// working memory per pixel.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "api/split_yuy2_to_planar422.h"
#include "bench_frames.h"
#include "counting_heap.h"
#include "jpegenc/jpeg_encoder.h"
#include "peer_pipeline.h"
#include "run_benchmarks.h"
#include "support/heap_buffer.h"
#include "zoom/zoom_window.h"
#include "zoom/zoom_yuy2_in_place.h"
#include "zoom_api.h"

namespace jpegzoom::bench {
namespace {

struct Inputs {
  std::vector<uint8_t> yuy2;
  std::vector<uint8_t> jpeg;
  int32_t jpegSize = 0;
  Planes444 planes;  // the peer's scaled picture, for its encoder alone
};

Inputs& InputsFor(const Case& c) {
  static std::map<std::tuple<int32_t, int32_t, int32_t, Picture>, Inputs> cache;
  Inputs& in = cache[{c.width, c.height, c.cropWidth, c.picture}];
  if (in.yuy2.empty()) {
    in.yuy2 = MakeYuy2Frame(c.width, c.height, c.picture);
    in.jpeg = MakeJpeg420(in.yuy2, c.width, c.height, in.jpegSize);
    in.planes.Allocate(c.width, c.height);
    PeerScaleYuy2(in.yuy2.data(), c.width, c.height, c.cropWidth, c.CropHeight(), in.planes);
  }
  return in;
}

// The straightforward steps of ZoomYUY2: reference zoom, split, reference encoder.
int32_t ReferenceZoomSplitEncode(uint8_t* frame, const Case& c, uint8_t* out, int32_t capacity) {
  if (ZoomYuy2InPlace(frame, c.width, c.height, ZoomWindow{0, 0, c.cropWidth, c.CropHeight()}) != 0) {
    return 0;
  }
  const std::size_t pixels = static_cast<std::size_t>(c.width) * c.height;
  HeapBuffer y(pixels), u(pixels / 2), v(pixels / 2);
  if (!y.ok() || !u.ok() || !v.ok()) return 0;
  SplitYuy2ToPlanar422(frame, c.width, c.height, y.data(), u.data(), v.data());
  int32_t length = 0;
  EncodePlanar422ToJpeg(y.data(), u.data(), v.data(), c.width, c.height, out, capacity, length);
  return length;
}

// One operation on a case: the working frame (restored from the input before
// every call, untimed), the output buffer and its capacity; returns the
// stream length or, for stages that write none, 1 for success.
using Operation =
    std::function<int32_t(const Case&, Inputs&, uint8_t* frame, uint8_t* out, int32_t capacity)>;

void Run(benchmark::State& state, const Case& c, const Operation& op) {
  Inputs& in = InputsFor(c);
  const int32_t capacity = static_cast<int32_t>(GetMaxJPEGSize(c.width, c.height));
  std::vector<uint8_t> out(capacity);
  std::vector<uint8_t> frame = in.yuy2;

  StartHeapCount();
  const int32_t length = op(c, in, frame.data(), out.data(), capacity);
  const HeapPeaks peaks = StopHeapCount();
  if (length <= 0) {
    state.SkipWithError("the operation failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(frame.data(), in.yuy2.data(), frame.size());
    state.ResumeTiming();
    benchmark::DoNotOptimize(op(c, in, frame.data(), out.data(), capacity));
    benchmark::ClobberMemory();
  }
  const double pixels = static_cast<double>(c.width) * c.height;
  state.counters["MP/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["out_bytes"] = length;
  state.counters["heap_plain_B/px"] = peaks.plain / pixels;
  state.counters["heap_aligned_B/px"] = peaks.aligned / pixels;
}

const std::vector<std::pair<std::string, Operation>>& Operations() {
  static const std::vector<std::pair<std::string, Operation>> operations = {
      {"Ours/ZoomYUY2",
       [](const Case& c, Inputs&, uint8_t* frame, uint8_t* out, int32_t capacity) {
         return ZoomYUY2Ex(frame, c.cropWidth, c.CropHeight(), out, capacity, c.width, c.height);
       }},
      {"Peer/ZoomYUY2",
       [](const Case& c, Inputs&, uint8_t* frame, uint8_t* out, int32_t capacity) {
         return PeerZoomYuy2(frame, c.width, c.height, c.cropWidth, c.CropHeight(), out,
                             capacity);
       }},
      {"Reference/ZoomYUY2",
       [](const Case& c, Inputs&, uint8_t* frame, uint8_t* out, int32_t capacity) {
         return ReferenceZoomSplitEncode(frame, c, out, capacity);
       }},
      {"Ours/ZoomJPEG",
       [](const Case& c, Inputs& in, uint8_t*, uint8_t* out, int32_t capacity) {
         return ZoomJPEGEx(in.jpeg.data(), c.cropWidth, c.CropHeight(), in.jpegSize, out,
                           capacity, c.width, c.height);
       }},
      {"Peer/ZoomJPEG",
       [](const Case& c, Inputs& in, uint8_t*, uint8_t* out, int32_t capacity) {
         return PeerZoomJpeg(in.jpeg.data(), in.jpegSize, c.width, c.height, c.cropWidth,
                             c.CropHeight(), out, capacity);
       }},
      {"PeerStage/Swscale",
       [](const Case& c, Inputs&, uint8_t* frame, uint8_t*, int32_t) {
         Planes444 planes;
         const bool ok = planes.Allocate(c.width, c.height) &&
                         PeerScaleYuy2(frame, c.width, c.height, c.cropWidth, c.CropHeight(),
                                       planes);
         planes.Release();
         return ok ? 1 : 0;
       }},
      {"PeerStage/TurboEncode",
       [](const Case& c, Inputs& in, uint8_t*, uint8_t* out, int32_t capacity) {
         return PeerEncode444(in.planes, c.width, c.height, out, capacity);
       }},
      {"PeerStage/MjpegDecode",
       [](const Case&, Inputs& in, uint8_t*, uint8_t*, int32_t) {
         return PeerDecodeOnly(in.jpeg.data(), in.jpegSize) ? 1 : 0;
       }},
  };
  return operations;
}

}  // namespace
}  // namespace jpegzoom::bench

int main(int argc, char** argv) {
  using namespace jpegzoom::bench;
  for (const Case& c : StandardCases()) {
    for (const auto& [name, op] : Operations()) {
      benchmark::RegisterBenchmark((name + "/" + c.Name()).c_str(),
                                   [c, op = op](benchmark::State& state) { Run(state, c, op); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  return RunBenchmarks(argc, argv);
}
