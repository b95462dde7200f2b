// SPDX-License-Identifier: BSD-3-Clause
#include "support/jpeg_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace {

using namespace jpegzoom::jpeg_syntax;

bool DecoderTakes(uint8_t next) { return next >= 0xC0 && next <= 0xFE; }
bool EndsEntropyCodedData(uint8_t next) { return !ContinuesEntropyCodedData(next) && next != kFill; }
bool IsSoi(uint8_t next) { return next == kSoi; }

// The rules the walks search by, each with the plain byte-by-byte search the
// skipping one must agree with.
struct Rule {
  const char* name;
  bool (*takes)(uint8_t);
};
const Rule kRules[] = {{"decoder", DecoderTakes}, {"entropy-coded data", EndsEntropyCodedData}, {"SOI", IsSoi}};

std::optional<size_t> FirstPair(const std::vector<uint8_t>& data, size_t from, size_t stop, const Rule& rule) {
  for (size_t at = from; at < stop; ++at) {
    if (data[at] == 0xFF && rule.takes(data[at + 1])) return at;
  }
  return std::nullopt;
}

// Mostly the bytes that steer a search: fill, stuffed zeros, restarts, SOI
// and frame markers, so that runs of FF and pairs across a stop are common.
std::vector<uint8_t> RandomMarkerBytes(std::mt19937& random, size_t size) {
  static constexpr uint8_t kBytes[] = {0xFF, 0xFF, 0xFF, 0x00, 0xD0, 0xD7, 0xD8, 0xD9, 0xDA, 0xC0, 0x01, 0x42};
  std::uniform_int_distribution<size_t> pick(0, sizeof(kBytes) - 1);
  std::vector<uint8_t> data(size);
  for (uint8_t& byte : data) byte = kBytes[pick(random)];
  return data;
}

// The push splitter searches the bytes at hand, then resumes from where that
// search stopped once more have come: however the data is cut, it must find
// the pair one search over all of it finds, having decided every byte it
// stepped past.
TEST(JpegSyntax, FindMarkerResumedAcrossCutsFindsWhatOneSearchFinds) {
  std::mt19937 random(7318);
  for (const Rule& rule : kRules) {
    for (int trial = 0; trial < 3000; ++trial) {
      const std::vector<uint8_t> data = RandomMarkerBytes(random, 2 + random() % 40);
      const size_t stop = data.size() - 1;
      const size_t from = random() % (stop + 1);
      const std::optional<size_t> expected = FirstPair(data, from, stop, rule);

      const uint8_t* const first = data.data();
      const uint8_t* at = first + from;
      std::optional<size_t> found;
      for (size_t cut = from; !found;) {
        cut = std::min(stop, cut + random() % 6);
        const uint8_t* const result = FindMarker(at, first + cut, rule.takes);
        if (result < first + cut) {
          found = static_cast<size_t>(result - first);
          break;
        }
        ASSERT_LE(result, first + cut + 1) << rule.name;
        // Nothing it stepped past may start a pair.
        ASSERT_EQ(FirstPair(data, from, static_cast<size_t>(result - first), rule), std::nullopt) << rule.name;
        at = result;
        if (cut == stop) break;
      }
      EXPECT_EQ(found, expected) << rule.name << " from " << from << " in " << data.size() << " bytes";
    }
  }
}

TEST(JpegSyntax, EntropyCodedDataEndsAtTheFirstMarkerThatIsNotARestart) {
  struct Case {
    std::vector<uint8_t> data;
    size_t marker;  // data.size() - 1 or more: none before the last byte
  };
  const Case cases[] = {
      {{0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD9}, 4},        // a stuffed zero, then EOI
      {{0xFF, 0xD3, 0xFF, 0xFF, 0xC4, 0x00}, 3},        // a restart, fill, then DHT
      {{0xFF, 0x00, 0xFF, 0xD0, 0x55, 0xFF}, 5},        // none: the last FF waits for its code
      {{0x01, 0x02, 0xFF, 0x00}, 4},                    // none: the stuffed zero ends the data
      {{0xFF, 0xFF, 0xFF, 0x01, 0x00}, 2},              // TEM after fill
  };
  for (const Case& c : cases) {
    const uint8_t* const first = c.data.data();
    const uint8_t* const last = first + c.data.size() - 1;
    EXPECT_EQ(static_cast<size_t>(FindMarkerAfterEntropyCodedData(first, last) - first), c.marker);
  }
}

}  // namespace
