// SPDX-License-Identifier: BSD-3-Clause
// Every level's stuffing copy against a byte loop, on data dense in 0xFF and
// at every capacity around the stuffed length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "jpegenc/encoder_kernels.h"
#include "jpegenc/stuffed_copy.h"
#include "simd_levels.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Stuffed(const Bytes& data) {
  Bytes out;
  for (uint8_t byte : data) {
    out.push_back(byte);
    if (byte == 0xFF) out.push_back(0x00);
  }
  return out;
}

// The data of the cases: runs of 0xFF, a lone 0xFF at every offset of the
// vector chunks (64 bytes at most) and words and at the end, and random bytes
// of several densities of 0xFF.
std::vector<Bytes> Cases() {
  std::vector<Bytes> cases;
  for (size_t length : {0, 1, 7, 8, 9, 31, 32, 33, 63, 64, 65, 129, 200, 1000}) cases.emplace_back(length, 0xFF);
  for (size_t at = 0; at < 300; ++at) {
    Bytes data(300, 0x5A);
    data[at] = 0xFF;
    cases.push_back(data);
    data.resize(at + 1);  // the 0xFF as the last byte
    cases.push_back(data);
  }
  std::mt19937 random(11);
  for (uint32_t oneIn : {2, 3, 16, 256}) {
    for (size_t length : {5, 70, 129, 1000, 4200}) {
      Bytes data(length);
      for (uint8_t& byte : data) {
        byte = random() % oneIn == 0 ? 0xFF : static_cast<uint8_t>(random() % 255);
      }
      cases.push_back(data);
    }
  }
  return cases;
}

std::vector<SimdLevel> LevelsOfTheCopy() {
  return LevelsWithOwnKernels([](SimdLevel level) { return SelectEncoderKernels(level).putStuffed; });
}

// From an odd position; every capacity from well below the stuffed end to
// past it: the copy fails exactly below it and leaves every byte outside
// [position, end) alone, or, when it fails, every byte at and past the
// capacity.
TEST(StuffedCopy, MatchesTheByteLoopAtEveryCapacity) {
  constexpr uint8_t kGuard = 0xA5;
  constexpr int32_t kStart = 3;
  const std::vector<Bytes> cases = Cases();
  for (SimdLevel level : LevelsOfTheCopy()) {
    const PutStuffedFn putStuffed = SelectEncoderKernels(level).putStuffed;
    for (size_t c = 0; c < cases.size(); ++c) {
      const Bytes& data = cases[c];
      const Bytes expected = Stuffed(data);
      const int32_t end = kStart + static_cast<int32_t>(expected.size());
      Bytes output(static_cast<size_t>(end) + 200);
      for (int32_t capacity = end > 260 ? end - 260 : kStart; capacity <= end + 200; ++capacity) {
        std::fill(output.begin(), output.end(), kGuard);
        const int32_t result = putStuffed(data.data(), static_cast<int32_t>(data.size()),
                                          output.data(), kStart, capacity);
        SCOPED_TRACE(::testing::Message() << SimdLevelName(level) << ", case " << c << ", "
                                          << data.size() << " bytes, capacity " << capacity);
        ASSERT_EQ(result, capacity >= end ? end : -1);
        const int32_t untouchedFrom = result > 0 ? result : capacity;
        for (int32_t i = 0; i < static_cast<int32_t>(output.size()); ++i) {
          if (i < kStart || i >= untouchedFrom) {
            ASSERT_EQ(output[i], kGuard) << "written at " << i;
          } else if (result > 0) {
            ASSERT_EQ(output[i], expected[i - kStart]) << "at " << i;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace jpegzoom
