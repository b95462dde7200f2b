// SPDX-License-Identifier: BSD-3-Clause
// The reference zoom against the fast zoom at every level this CPU supports,
// and the split into planes, on the pipeline benchmarks' frames and zooms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench_frames.h"
#include "kernels/kernel_table.h"
#include "peer_pipeline.h"
#include "reference/split_yuy2_to_planar422.h"
#include "reference/zoom_yuy2_in_place.h"
#include "run_benchmarks.h"
#include "support/cpu_features.h"
#include "zoom/zoom_yuy2_fast.h"

namespace jpegzoom::bench {
namespace {

void SetRate(benchmark::State& state, const Case& c) {
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(c.width) * c.height / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}

// The window in the top-left corner, as the plain exports zoom, or in the
// centre of the frame, where the rows it reads lie below the top rows it
// writes and above the bottom ones.
enum class Place { kCorner, kCentre };

ZoomWindow WindowAt(const Case& c, Place place) {
  if (place == Place::kCorner) return {0, 0, c.cropWidth, c.CropHeight()};
  const int32_t left = (c.width - c.cropWidth) / 2;
  const int32_t top = (c.height - c.CropHeight()) / 2;
  return {left, top, left + c.cropWidth, top + c.CropHeight()};
}

// The frame is restored, untimed, before every call.
template <typename Zoom>
void ZoomCase(benchmark::State& state, const Case& c, Zoom zoom, Place place = Place::kCorner) {
  const std::vector<uint8_t> input = MakeYuy2Frame(c.width, c.height, c.picture);
  std::vector<uint8_t> frame = input;
  const ZoomWindow window = WindowAt(c, place);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(frame.data(), input.data(), frame.size());
    state.ResumeTiming();
    benchmark::DoNotOptimize(zoom(frame.data(), c.width, c.height, window));
    benchmark::ClobberMemory();
  }
  SetRate(state, c);
}

// The peer's zoom stage: libswscale's bilinear scale of the same window into
// planar 4:4:4, its context set up per call as in the peer pipeline.
void PeerZoomCase(benchmark::State& state, const Case& c) {
  const std::vector<uint8_t> frame = MakeYuy2Frame(c.width, c.height, c.picture);
  Planes444 planes;
  if (!planes.Allocate(c.width, c.height)) {
    state.SkipWithError("no memory");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        PeerScaleYuy2(frame.data(), c.width, c.height, c.cropWidth, c.CropHeight(), planes));
    benchmark::ClobberMemory();
  }
  planes.Release();
  SetRate(state, c);
}

void SplitCase(benchmark::State& state, const Case& c) {
  const std::vector<uint8_t> frame = MakeYuy2Frame(c.width, c.height, c.picture);
  const size_t pixels = static_cast<size_t>(c.width) * c.height;
  std::vector<uint8_t> y(pixels), u(pixels / 2), v(pixels / 2);
  for (auto _ : state) {
    SplitYuy2ToPlanar422(frame.data(), c.width, c.height, y.data(), u.data(), v.data());
    benchmark::ClobberMemory();
  }
  SetRate(state, c);
}

}  // namespace
}  // namespace jpegzoom::bench

int main(int argc, char** argv) {
  using namespace jpegzoom;
  using namespace jpegzoom::bench;
  std::vector<Case> cases = StandardCases();
  // Steps that are not multiples of 1/16, for the double-precision kernels:
  // width / 2 + 1, 1.5x and a slider's 1.1x, where the standard cases do not
  // have the same window already.
  const auto addNew = [&cases](const Case& c) {
    const auto same = [&c](const Case& o) { return o.Name() == c.Name(); };
    if (std::none_of(cases.begin(), cases.end(), same)) cases.push_back(c);
  };
  for (auto [w, h] : {std::pair{640, 480}, std::pair{1280, 720}, std::pair{1920, 1080},
                      std::pair{3840, 2160}}) {
    addNew({w, h, w / 2 + 1, Picture::kNatural, "w/2+1"});
    addNew({w, h, (w * 2 / 3) & ~1, Picture::kNatural, "1.5x"});
    addNew({w, h, (w * 10 / 11) & ~1, Picture::kNatural, "1.1x"});
  }
  for (const Case& c : cases) {
    if (c.picture != Picture::kNatural) continue;  // the zoom does not look at the values
    benchmark::RegisterBenchmark(("Zoom/Reference/" + c.Name()).c_str(),
                                 [c](benchmark::State& s) { ZoomCase(s, c, ZoomYuy2InPlace); })
        ->Unit(benchmark::kMillisecond);
    if (c.cropWidth != c.width) {
      benchmark::RegisterBenchmark(("Zoom/Peer/" + c.Name()).c_str(),
                                   [c](benchmark::State& s) { PeerZoomCase(s, c); })
          ->Unit(benchmark::kMillisecond);
    }
    // At cropWidth = width the fast zoom returns at once (the identity); its
    // untimed frame restores would dominate the run.
    for (const KernelTable& table : kKernelTables) {
      const SimdLevel level = table.level;
      if (!RunsOn(level, DetectSimdLevel())) continue;
      if (c.cropWidth == c.width) continue;
      benchmark::RegisterBenchmark(
          (std::string("Zoom/") + SimdLevelName(level) + "/" + c.Name()).c_str(),
          [c, level](benchmark::State& s) {
            ZoomCase(s, c, [level](uint8_t* f, int32_t w, int32_t h, ZoomWindow win) {
              return ZoomYuy2InPlaceAtLevel(f, w, h, win, level);
            });
          })
          ->Unit(benchmark::kMillisecond);
    }
    if (c.cropWidth != c.width) {
      const SimdLevel best = DetectSimdLevel();
      benchmark::RegisterBenchmark(
          (std::string("ZoomCentre/") + SimdLevelName(best) + "/" + c.Name()).c_str(),
          [c, best](benchmark::State& s) {
            ZoomCase(
                s, c,
                [best](uint8_t* f, int32_t w, int32_t h, ZoomWindow win) {
                  return ZoomYuy2InPlaceAtLevel(f, w, h, win, best);
                },
                Place::kCentre);
          })
          ->Unit(benchmark::kMillisecond);
    }
    if (c.cropWidth == c.width) {
      benchmark::RegisterBenchmark(("Split/" + c.Name()).c_str(),
                                   [c](benchmark::State& s) { SplitCase(s, c); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  return RunBenchmarks(argc, argv);
}
