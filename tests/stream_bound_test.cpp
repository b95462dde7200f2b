// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "jpegenc/forward_dct.h"
#include "jpegenc/jpeg_encoder_state.h"
#include "jpegenc/jpeg_tables.h"
#include "jpegenc/mcu_bound.h"
#include "jpegenc/stream_bound.h"
#include "reference/encoder_state_tables.h"
#include "reference/jpeg_encoder.h"
#include "reference/scan_encoder.h"
#include "zoom_api.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kGuard = 0xC3;

enum class BlockKind { kLuma, kChroma };

const BlockBound& BoundOf(BlockKind kind) {
  return kind == BlockKind::kLuma ? kLumaBound : kChromaBound;
}

// The bound's largest magnitude of a quantised coefficient at zigzag position
// k (1..63) of a block, whatever its samples; for k = 0 of a DC difference
// between two blocks.
int32_t CoefficientLimit(BlockKind kind, int32_t k) { return BoundOf(kind).limit[k]; }

// The bound's most bits of one coded block.
int32_t WorstBlockBits(BlockKind kind) { return BoundOf(kind).bits; }

// The block whose coefficient (u, v) is as large as a block can make it: 127
// where the basis is positive, -128 where it is negative.
void ExtremeBlockFor(int32_t u, int32_t v, bool negative, SampleBlock block) {
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      const double basis = std::cos((2 * x + 1) * u * M_PI / 16) * std::cos((2 * y + 1) * v * M_PI / 16);
      block[8 * y + x] = ((basis > 0) != negative) ? 127.0f : -128.0f;
    }
  }
}

TEST(CoefficientLimit, HoldsAndIsReachedByTheExtremeBlocks) {
  for (BlockKind kind : {BlockKind::kLuma, BlockKind::kChroma}) {
    JpegEncoderState state;
    ResetEncoderState(state);
    BuildQuantAndCategoryTables(state);
    const float* divisors = kind == BlockKind::kLuma ? state.lumaDivisors : state.chromaDivisors;
    for (int32_t v = 0; v < 8; ++v) {
      for (int32_t u = 0; u < 8; ++u) {
        if (u == 0 && v == 0) continue;
        const int32_t k = zigzagPosition[8 * v + u];
        int32_t largest = 0;
        for (bool negative : {false, true}) {
          SampleBlock block;
          CoefficientBlock coefficients;
          ExtremeBlockFor(u, v, negative, block);
          ForwardDctFloat(block);
          QuantizeBlock(block, divisors, coefficients);
          largest = std::max(largest, std::abs(static_cast<int32_t>(coefficients[k])));
        }
        EXPECT_LE(largest, CoefficientLimit(kind, k)) << "u " << u << " v " << v;
        EXPECT_GE(largest, CoefficientLimit(kind, k) - 1) << "u " << u << " v " << v;
      }
    }
    // DC: from a block of -128 to one of 127 and back.
    SampleBlock low, high;
    std::fill(low, low + 64, -128.0f);
    std::fill(high, high + 64, 127.0f);
    CoefficientBlock a, b;
    ForwardDctFloat(low);
    QuantizeBlock(low, divisors, a);
    ForwardDctFloat(high);
    QuantizeBlock(high, divisors, b);
    EXPECT_LE(b[0] - a[0], CoefficientLimit(kind, 0));
    EXPECT_GE(b[0] - a[0], CoefficientLimit(kind, 0) - 1);
  }
}

TEST(WorstBlockBits, MakeTheMcuBound) {
  const int32_t mcuBits = WorstBlockBits(BlockKind::kLuma) + 2 * WorstBlockBits(BlockKind::kChroma);
  EXPECT_EQ(kMaxMcuBytes, 2 * ((7 + mcuBits) / 8));
  // Sanity of the programme: never less than a block of 63 coefficients of
  // size 1 (shortest code 2 bits + 1), never more than 63 of the longest
  // code and the largest size.
  EXPECT_GE(WorstBlockBits(BlockKind::kChroma), 63 * 3);
  EXPECT_LE(WorstBlockBits(BlockKind::kLuma), 20 + 63 * (16 + 10));
}

// Adversarial pictures, written straight into the YUY2 frame (the zoom with
// cropWidth = width leaves it as it is).
using Painter = std::function<uint8_t(int32_t x, int32_t y, int32_t channel, uint32_t& seed)>;

uint8_t NextRandom(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return static_cast<uint8_t>(seed >> 24);
}

Bytes Paint(int32_t width, int32_t height, const Painter& painter, uint32_t seed) {
  Bytes frame(2 * static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = 2 * (static_cast<size_t>(y) * width + x);
      frame[at] = painter(x, y, 0, seed);
      frame[at + 1] = painter(x, y, (x & 1) ? 2 : 1, seed);
    }
  }
  return frame;
}

struct Adversary {
  std::string name;
  Painter painter;
};

std::vector<Adversary> Adversaries() {
  std::vector<Adversary> all = {
      {"Noise", [](int32_t, int32_t, int32_t, uint32_t& s) { return NextRandom(s); }},
      {"SaturatedNoise",
       [](int32_t, int32_t, int32_t, uint32_t& s) -> uint8_t { return NextRandom(s) & 1 ? 255 : 0; }},
      {"AlternatingRows",
       [](int32_t, int32_t y, int32_t, uint32_t&) -> uint8_t { return (y & 1) ? 255 : 0; }},
      {"AlternatingColumns",
       [](int32_t x, int32_t, int32_t, uint32_t&) -> uint8_t { return (x & 1) ? 255 : 0; }},
      {"AlternatingPairs",
       [](int32_t x, int32_t y, int32_t c, uint32_t&) -> uint8_t {
         return ((x / 2 + y + c) & 1) ? 255 : 0;
       }},
      // Each block a different basis pattern at full swing, DC jumping between
      // blocks: the costliest coefficients and DC differences at once.
      {"PerBlockExtremes",
       [](int32_t x, int32_t y, int32_t c, uint32_t&) -> uint8_t {
         const int32_t block = (x / 8) * 7 + (y / 8) * 13 + c * 5;
         const int32_t u = block % 8, v = (block / 8) % 8;
         const double b = std::cos((2 * (x % 8) + 1) * u * M_PI / 16) *
                          std::cos((2 * (y % 8) + 1) * v * M_PI / 16);
         return (b > 0 || (u == 0 && v == 0 && (block & 1))) ? 255 : 0;
       }},
      {"RandomBlockLevels",
       [](int32_t x, int32_t y, int32_t c, uint32_t&) -> uint8_t {
         uint32_t h = static_cast<uint32_t>((x / 8) * 73856093 ^ (y / 8) * 19349663 ^ c * 83492791);
         h = h * 2654435761u;
         return static_cast<uint8_t>(((h >> 13) & 1) ? 255 : 0) ^ static_cast<uint8_t>(((x ^ y) & 1) * ((h >> 7) & 0xFF));
       }},
  };
  // Checkerboards and saturated edges at every phase within a block.
  for (int32_t phase = 0; phase < 8; ++phase) {
    all.push_back({"Checkerboard" + std::to_string(phase),
                   [phase](int32_t x, int32_t y, int32_t, uint32_t&) -> uint8_t {
                     return (((x + phase) ^ (y + phase)) & 1) ? 255 : 0;
                   }});
    all.push_back({"SaturatedEdges" + std::to_string(phase),
                   [phase](int32_t x, int32_t y, int32_t c, uint32_t&) -> uint8_t {
                     return (((x + phase) / 8 + (y + phase) / 8 + c) & 1) ? 255 : 0;
                   }});
  }
  return all;
}

TEST(GetMaxJPEGSize, NoStreamExceedsItAndExactCapacitySuffices) {
  const std::pair<int32_t, int32_t> sizes[] = {{8, 8}, {16, 8}, {64, 64}, {30, 17}, {2, 1},
                                               {40, 24}, {130, 66}};
  double worstRatio = 0;
  for (const Adversary& adversary : Adversaries()) {
    for (auto [width, height] : sizes) {
      SCOPED_TRACE(adversary.name + " " + std::to_string(width) + "x" + std::to_string(height));
      const Bytes frame = Paint(width, height, adversary.painter, 7u + width);
      const int64_t bound = GetMaxJPEGSize(width, height);
      Bytes roomy(bound);
      Bytes zoomed = frame;
      const int32_t length = ZoomYUY2Ex(zoomed.data(), width, 0, roomy.data(),
                                        static_cast<int32_t>(bound), width, height);
      ASSERT_GT(length, 0);
      ASSERT_LE(length, bound);
      worstRatio = std::max(worstRatio, static_cast<double>(length) / bound);

      // Exactly the stream's length, in an allocation of exactly that size.
      Bytes exact(length);
      zoomed = frame;
      ASSERT_EQ(ZoomYUY2Ex(zoomed.data(), width, 0, exact.data(), length, width, height), length);
      EXPECT_TRUE(std::equal(exact.begin(), exact.end(), roomy.begin()));

      // One byte short: 0, and the byte at the capacity is never written.
      Bytes shortBy1(length, kGuard);
      zoomed = frame;
      EXPECT_EQ(ZoomYUY2Ex(zoomed.data(), width, 0, shortBy1.data(), length - 1, width, height), 0);
      EXPECT_EQ(shortBy1.back(), kGuard);
    }
  }
  RecordProperty("worst_length_to_bound_percent", static_cast<int>(100 * worstRatio));
}

TEST(EncodePlanar422ToJpeg, TinyCapacityWritesNothingPastIt) {
  const int32_t width = 64, height = 64;
  Bytes y(width * height), u(width * height / 2), v(width * height / 2);
  uint32_t seed = 3;
  for (Bytes* plane : {&y, &u, &v}) {
    for (uint8_t& b : *plane) b = NextRandom(seed);
  }
  for (int32_t capacity : {625, 627, 700, 1500, 4000}) {
    Bytes out(capacity + 64, kGuard);
    int32_t length = -7;
    EncodePlanar422ToJpeg(y.data(), u.data(), v.data(), width, height, out.data(), capacity,
                          length);
    EXPECT_EQ(length, -7) << capacity;
    EXPECT_EQ(Bytes(out.begin() + capacity, out.end()), Bytes(64, kGuard)) << capacity;
  }
}

// The plain exports hand the encoder a capacity of INT32_MAX. Positions near
// it must neither overflow nor be reported beyond it: the scan is run with
// its start a few kilobytes below INT32_MAX in a reserved 2 GiB mapping, of
// which only the last pages are ever touched.
class NearInt32Max : public ::testing::Test {
 protected:
  static constexpr size_t kMapping = size_t{1} << 31;
  void SetUp() override {
    void* p = mmap(nullptr, kMapping, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) GTEST_SKIP() << "no 2 GiB of address space";
    mapping_ = static_cast<uint8_t*>(p);
  }
  void TearDown() override {
    if (mapping_ != nullptr) munmap(mapping_, kMapping);
  }
  uint8_t* mapping_ = nullptr;
};

TEST_F(NearInt32Max, ScanEndsExactlyAtTheCapacityOrFailsWithoutPassingIt) {
  const int32_t width = 64, height = 64;
  Bytes plane[3];
  uint32_t seed = 11;
  for (Bytes& p : plane) {
    p.resize(width * height);
    for (uint8_t& b : p) b = NextRandom(seed);
  }
  auto scan = [&](uint8_t* output, int32_t position, int32_t capacity) {
    JpegEncoderState state;
    ResetEncoderState(state);
    BuildQuantAndCategoryTables(state);
    BuildAllHuffmanCodes(state);
    return EncodeScan(state, plane[0].data(), plane[1].data(), plane[2].data(), width, height,
                      output, position, capacity);
  };
  Bytes reference(64 * kMaxMcuBytes);
  const int32_t bytes = scan(reference.data(), 0, static_cast<int32_t>(reference.size()));
  ASSERT_GT(bytes, 0);

  const int32_t capacity = INT32_MAX;
  const int32_t start = capacity - bytes;
  std::fill(mapping_ + start - 16, mapping_ + kMapping, kGuard);
  ASSERT_EQ(scan(mapping_, start, capacity), capacity);
  EXPECT_TRUE(std::equal(reference.begin(), reference.begin() + bytes, mapping_ + start));
  EXPECT_EQ(mapping_[kMapping - 1], kGuard);  // index INT32_MAX: never written

  std::fill(mapping_ + start - 16, mapping_ + kMapping, kGuard);
  EXPECT_EQ(scan(mapping_, start + 1, capacity), -1);
  EXPECT_EQ(mapping_[kMapping - 1], kGuard);
}

}  // namespace
}  // namespace jpegzoom
