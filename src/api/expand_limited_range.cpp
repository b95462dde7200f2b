// SPDX-License-Identifier: BSD-3-Clause
#include "api/expand_limited_range.h"

#include <algorithm>
#include <array>

namespace jpegzoom {
namespace {

// numerator / denominator rounded to nearest, halves away from zero.
constexpr int32_t RoundedQuotient(int32_t numerator, int32_t denominator) {
  const int32_t magnitude =
      (2 * (numerator < 0 ? -numerator : numerator) + denominator) / (2 * denominator);
  return numerator < 0 ? -magnitude : magnitude;
}

constexpr uint8_t ToSample(int32_t value) {
  return static_cast<uint8_t>(std::clamp(value, int32_t{0}, int32_t{255}));
}

using SampleMap = std::array<uint8_t, 256>;

constexpr SampleMap BuildMap(int32_t offset, int32_t span, int32_t centre) {
  SampleMap map{};
  for (int32_t v = 0; v < 256; ++v) {
    map[v] = ToSample(RoundedQuotient((v - offset) * 255, span) + centre);
  }
  return map;
}

// Constant tables, built by the compiler: no state of the library's own.
constexpr SampleMap kLuma = BuildMap(16, 219, 0);
constexpr SampleMap kChroma = BuildMap(128, 224, 128);

}  // namespace

void ExpandLimitedRange(uint8_t* frame, std::size_t bytes) {
  // Y U Y V: luma at even offsets, chroma at odd ones.
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    frame[i] = kLuma[frame[i]];
    frame[i + 1] = kChroma[frame[i + 1]];
  }
}

}  // namespace jpegzoom
