// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "test_pictures.h"
#include "zoom_api.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;

struct Job {
  int32_t width, height, crop;
  bool fromJpeg;
  Bytes input;   // the YUY2 frame, or the JPEG bytes
  Bytes stream;  // single-threaded result
  Bytes frame;   // single-threaded zoomed frame (YUY2 only)
  bool region = false;  // through the region exports, a window a quarter in
};

int32_t RunRegion(const Job& job, Bytes& frame, Bytes& stream) {
  ZoomRequest request{};
  request.size = sizeof request;
  request.jpegData = frame.data();
  request.jpegSize = static_cast<int32_t>(frame.size());
  request.yuy2Data = frame.data();
  request.yuy2Size = static_cast<int64_t>(frame.size());
  request.width = job.width;
  request.height = job.height;
  request.left = job.width / 4;
  request.top = job.height / 4;
  request.cropWidth = job.crop;
  request.outJpeg = stream.data();
  request.outCapacity = static_cast<int32_t>(stream.size());
  ZoomResult result{};
  result.size = sizeof result;
  const int32_t status =
      job.fromJpeg ? ZoomJPEGRegion(&request, &result) : ZoomYUY2Region(&request, &result);
  return status >= 0 ? result.jpegLength : 0;
}

void RunJob(const Job& job, Bytes& frame, Bytes& stream) {
  frame = job.input;
  stream.assign(GetMaxJPEGSize(job.width, job.height), 0);
  const int32_t capacity = static_cast<int32_t>(stream.size());
  const int32_t length =
      job.region     ? RunRegion(job, frame, stream)
      : job.fromJpeg ? ZoomJPEGEx(frame.data(), job.crop, 0, static_cast<int32_t>(frame.size()),
                                  stream.data(), capacity, job.width, job.height)
                     : ZoomYUY2Ex(frame.data(), job.crop, 0, stream.data(), capacity, job.width,
                                  job.height);
  stream.resize(length > 0 ? length : 0);
}

// Sixteen threads run a fixed number of mixed calls each, different frames
// and sizes interleaved; every result must be the single-threaded one.
TEST(Concurrency, SixteenThreadsGetTheSingleThreadedResults) {
  std::vector<Job> jobs;
  const std::pair<int32_t, int32_t> sizes[] = {{64, 48}, {30, 17}, {160, 120}, {8, 8}, {102, 61}};
  uint32_t seed = 1;
  for (auto [w, h] : sizes) {
    for (testing::Content content : {testing::Content::kNoise, testing::Content::kNatural}) {
      jobs.push_back({w, h, w / 3 + static_cast<int32_t>(seed % 5), false,
                      testing::MakeYuy2Frame(w, h, content, seed), {}, {}});
      ++seed;
    }
  }
  // The JPEG jobs decode what the YUY2 jobs wrote.
  const size_t yuy2Jobs = jobs.size();
  for (size_t i = 0; i < yuy2Jobs; ++i) {
    Job& job = jobs[i];
    RunJob(job, job.frame, job.stream);
    ASSERT_FALSE(job.stream.empty());
    jobs.push_back({job.width, job.height, job.width / 2, true, job.stream, {}, {}});
  }
  // The same through the region exports, and a damaged JPEG, which the JPEG
  // region export decodes twice.
  const size_t plainJobs = jobs.size();
  for (size_t i = 0; i < plainJobs; ++i) {
    Job job = jobs[i];
    job.region = true;
    jobs.push_back(job);
  }
  Job damaged = jobs.back();
  for (size_t i = damaged.input.size() / 2; i + 2 < damaged.input.size(); i += 7) {
    damaged.input[i] ^= 0x5A;
  }
  jobs.push_back(damaged);
  for (size_t i = yuy2Jobs; i < jobs.size(); ++i) {
    if (!jobs[i].fromJpeg && !jobs[i].region) continue;
    RunJob(jobs[i], jobs[i].frame, jobs[i].stream);
    ASSERT_FALSE(jobs[i].stream.empty());
  }

  constexpr int kThreads = 16, kCallsPerThread = 400;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Bytes frame, stream;
      for (int i = 0; i < kCallsPerThread; ++i) {
        const Job& job = jobs[(t * 7 + i * 3) % jobs.size()];
        RunJob(job, frame, stream);
        if (stream != job.stream || (!job.fromJpeg && frame != job.frame)) ++mismatches;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace jpegzoom
