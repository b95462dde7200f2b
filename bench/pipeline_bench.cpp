// SPDX-License-Identifier: BSD-3-Clause
// Both exports beside the peer pipeline (libswscale + libjpeg-turbo, and the
// FFmpeg decoder before them for ZoomJPEG), the peer's stages alone, the
// straightforward reference path, on the same frames in one run. Each
// benchmark first makes one call with the heap counted and reports its peak
// working memory per pixel, and counts the page faults of its timed calls.
//
//   --all_cases    every zoom kind at every size instead of the default set
//   --first_calls  no benchmarks: for each case and export, fresh processes
//                  time its first call against the calls after it (medians
//                  over --first_call_processes N of them, default 3)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench_frames.h"
#include "counting_heap.h"
#include "peer_pipeline.h"
#include "reference/jpeg_encoder.h"
#include "reference/split_yuy2_to_planar422.h"
#include "reference/zoom_yuy2_in_place.h"
#include "run_benchmarks.h"
#include "support/heap_buffer.h"
#include "zoom/zoom_window.h"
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
  if (ZoomYuy2InPlace(frame, c.width, c.height, ZoomWindow{0, 0, c.cropWidth, c.CropHeight()}) != Status::kOk) {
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

long MinorFaults() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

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
  const long faultsBefore = MinorFaults();
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(frame.data(), in.yuy2.data(), frame.size());
    state.ResumeTiming();
    benchmark::DoNotOptimize(op(c, in, frame.data(), out.data(), capacity));
    benchmark::ClobberMemory();
  }
  state.counters["faults/call"] = benchmark::Counter(
      static_cast<double>(MinorFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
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

// In child processes, so that nothing of the call has been on the heap
// before: the first call and the median of the calls after it, with their
// page faults. One process says little on a shared host, so `processes` of
// them run one after another and the line gives the medians over them.
constexpr int kWarmCalls = 7;

struct FirstCall {
  double firstMs;
  double warmMs;
  long firstFaults;
  long warmFaults;
};

FirstCall TimeFirstCalls(const Case& c, const Operation& op) {
  Inputs& in = InputsFor(c);
  const int32_t capacity = static_cast<int32_t>(GetMaxJPEGSize(c.width, c.height));
  // The output is touched beforehand, as a host's reused buffer would be.
  std::vector<uint8_t> out(static_cast<size_t>(capacity));
  std::vector<uint8_t> frame = in.yuy2;
  double ms[kWarmCalls + 1];
  long faults[kWarmCalls + 1];
  for (int call = 0; call <= kWarmCalls; ++call) {
    std::memcpy(frame.data(), in.yuy2.data(), frame.size());
    const long faultsBefore = MinorFaults();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(op(c, in, frame.data(), out.data(), capacity));
    ms[call] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    faults[call] = MinorFaults() - faultsBefore;
  }
  std::sort(ms + 1, ms + kWarmCalls + 1);
  std::sort(faults + 1, faults + kWarmCalls + 1);
  return {ms[0], ms[1 + kWarmCalls / 2], faults[0], faults[1 + kWarmCalls / 2]};
}

// The result of TimeFirstCalls in a fresh process; false if it failed.
bool FirstCallInChild(const Case& c, const Operation& op, FirstCall& result) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const FirstCall measured = TimeFirstCalls(c, op);
    const bool written = write(fds[1], &measured, sizeof measured) == sizeof measured;
    _exit(written ? 0 : 1);
  }
  close(fds[1]);
  const bool read = child > 0 && ::read(fds[0], &result, sizeof result) == sizeof result;
  close(fds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void MeasureFirstCall(const Case& c, const std::string& name, const Operation& op,
                      int processes) {
  std::vector<double> first, warm, ratio;
  std::vector<long> firstFaults, warmFaults;
  for (int p = 0; p < processes; ++p) {
    FirstCall r;
    if (!FirstCallInChild(c, op, r)) {
      std::printf("%-14s %-34s failed\n", name.c_str(), c.Name().c_str());
      return;
    }
    first.push_back(r.firstMs);
    warm.push_back(r.warmMs);
    ratio.push_back(r.firstMs / r.warmMs);
    firstFaults.push_back(r.firstFaults);
    warmFaults.push_back(r.warmFaults);
  }
  std::printf("%-14s %-34s %9.2f %9.2f %7.2f %9ld %9ld\n", name.c_str(), c.Name().c_str(),
              Median(first), Median(warm), Median(ratio), Median(firstFaults),
              Median(warmFaults));
  std::fflush(stdout);
}

bool TakeFlag(int& argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) {
      std::copy(argv + i + 1, argv + argc, argv + i);
      --argc;
      return true;
    }
  }
  return false;
}

// The number after `flag` (both removed), or `fallback` without the flag.
int TakeValue(int& argc, char** argv, const char* flag, int fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) {
      const int value = std::max(1, std::atoi(argv[i + 1]));
      std::copy(argv + i + 2, argv + argc, argv + i);
      argc -= 2;
      return value;
    }
  }
  return fallback;
}

}  // namespace
}  // namespace jpegzoom::bench

int main(int argc, char** argv) {
  using namespace jpegzoom::bench;
  const bool allCases = TakeFlag(argc, argv, "--all_cases");
  const std::vector<Case> cases = allCases ? AllCases() : StandardCases();
  const int processes = TakeValue(argc, argv, "--first_call_processes", 3);
  if (TakeFlag(argc, argv, "--first_calls")) {
    std::printf("%-14s %-34s %9s %9s %7s %9s %9s\n", "export", "case", "first ms", "warm ms",
                "ratio", "1st flts", "warm flts");
    for (const Case& c : cases) {
      for (const auto& [name, op] : Operations()) {
        if (name.rfind("Ours/", 0) == 0 || name.rfind("Peer/", 0) == 0) {
          MeasureFirstCall(c, name, op, processes);
        }
      }
    }
    return 0;
  }
  for (const Case& c : cases) {
    for (const auto& [name, op] : Operations()) {
      benchmark::RegisterBenchmark((name + "/" + c.Name()).c_str(),
                                   [c, op = op](benchmark::State& state) { Run(state, c, op); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  return RunBenchmarks(argc, argv);
}
