// SPDX-License-Identifier: BSD-3-Clause
// Every fast encoder level against the straightforward path, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

#include "api/frame_pipeline.h"
#include "jpegenc/band_block_form.h"
#include "jpegenc/encoder_kernels.h"
#include "jpegenc/forward_dct.h"
#include "jpegenc/quantized_scan_coder.h"
#include "jpegenc/segment_writers.h"
#include "jpegenc/single_precision_quantization.h"
#include "jpegenc/stream_bound.h"
#include "jpegenc/stream_frame.h"
#include "jpegenc/whole_number_products.h"
#include "jpegenc/yuy2_jpeg_encoder.h"
#include "kernels/kernel_table.h"
#include "reference/block_coder.h"
#include "reference/encoder_state_tables.h"
#include "reference/jpeg_encoder.h"
#include "reference/reference_frame_pipeline.h"
#include "reference/scan_encoder.h"
#include "reference/split_yuy2_to_planar422.h"
#include "quantized_block_difference.h"
#include "simd_levels.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;

std::vector<SimdLevel> SupportedLevels() { return LevelsWithOwnKernels(SelectEncoderKernels); }

// The distinct kernels that `pick` takes from the levels this CPU has, each once.
template <class Pick>
auto DistinctKernels(Pick pick) {
  std::vector<decltype(pick(SelectEncoderKernels(SimdLevel::kPortable)))> kernels;
  for (SimdLevel level : SupportedLevels()) {
    const auto kernel = pick(SelectEncoderKernels(level));
    if (std::find(kernels.begin(), kernels.end(), kernel) == kernels.end()) {
      kernels.push_back(kernel);
    }
  }
  return kernels;
}

enum class Picture { kNoise, kNatural, kFlat, kSaturatedEdges, kFlatOverNoise, kNoiseOverFlat };

// Noise is the entropy coder's worst case (long codes, many 0xFF bytes); the
// natural picture mixes gradients, edges, texture and mild noise; saturated
// edges give the largest coefficients. Flat over noise and the reverse switch
// from the sparsest bands to the densest halfway down, and with them the block
// form of the levels that have two.
Bytes MakeFrame(Picture picture, int32_t width, int32_t height, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes frame(2 * static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < 2 * width; ++x) {
      uint8_t& byte = frame[static_cast<size_t>(y) * 2 * width + x];
      const int32_t px = x / 2;
      const bool top = y < height / 2;
      const Picture part = picture == Picture::kFlatOverNoise   ? (top ? Picture::kFlat : Picture::kNoise)
                           : picture == Picture::kNoiseOverFlat ? (top ? Picture::kNoise : Picture::kFlat)
                                                                : picture;
      switch (part) {
        case Picture::kNoise:
          byte = static_cast<uint8_t>(random());
          break;
        case Picture::kNatural: {
          const int32_t base = (x % 2 == 0) ? (px * 3 + y * 2) % 256 : 128 + ((px / 5 + y / 7) % 40);
          const int32_t edge = ((px / 9 + y / 11) % 2) * 60;
          const int32_t noise = static_cast<int32_t>(random() % 9) - 4;
          const int32_t value = base + edge + noise;
          byte = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
          break;
        }
        case Picture::kFlat:
          byte = (x % 2 == 0) ? 77 : 140;
          break;
        case Picture::kSaturatedEdges:
          byte = (((px + y) / 3) % 2 == 0) ? 0 : 255;
          break;
        case Picture::kFlatOverNoise:
        case Picture::kNoiseOverFlat:
          break;
      }
    }
  }
  return frame;
}

Bytes ReferenceStream(const Bytes& frame, int32_t width, int32_t height, int32_t capacity) {
  const size_t pixels = static_cast<size_t>(width) * height;
  Bytes y(pixels + 1), u(pixels / 2 + 1), v(pixels / 2 + 1);
  SplitYuy2ToPlanar422(frame.data(), width, height, y.data(), u.data(), v.data());
  Bytes output(static_cast<size_t>(capacity));
  int32_t length = 0;
  EncodePlanar422ToJpeg(y.data(), u.data(), v.data(), width, height, output.data(), capacity,
                        length);
  output.resize(static_cast<size_t>(length));
  return output;
}

// The stream, after checking that no byte at or past `capacity` was touched.
Bytes FastStream(const Bytes& frame, int32_t width, int32_t height, int32_t capacity,
                 SimdLevel level) {
  constexpr uint8_t kGuard = 0xA5;
  Bytes output(static_cast<size_t>(capacity) + 64, kGuard);
  const Result<int32_t> stream =
      EncodeYuy2ToJpeg(frame.data(), width, height, output.data(), capacity, level);
  // A stream that does not fit is the only failure the encoder has here.
  if (!stream.ok()) {
    EXPECT_EQ(stream.status, Status::kDoesNotFit);
  }
  const int32_t length = stream.ok() ? stream.value : 0;
  // A stream that fits leaves everything behind it alone.
  const size_t untouched = static_cast<size_t>(length > 0 ? length : capacity);
  for (size_t i = untouched; i < output.size(); ++i) {
    if (output[i] != kGuard) {
      ADD_FAILURE() << "written behind the stream or its capacity at " << i;
      break;
    }
  }
  output.resize(static_cast<size_t>(length));
  return output;
}

int32_t RoomFor(int32_t width, int32_t height) {
  return static_cast<int32_t>(MaxStreamBytes(width, height));
}

TEST(FastEncoder, MatchesReferenceOverManySizesAndPictures) {
  const int32_t widths[] = {2, 4, 6, 8, 10, 14, 16, 18, 24, 30, 34, 62, 64, 66, 98, 126, 130, 200};
  const int32_t heights[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100};
  uint32_t seed = 1;
  for (Picture picture : {Picture::kNoise, Picture::kNatural, Picture::kFlat, Picture::kSaturatedEdges,
                          Picture::kFlatOverNoise, Picture::kNoiseOverFlat}) {
    for (int32_t width : widths) {
      for (int32_t height : heights) {
        const Bytes frame = MakeFrame(picture, width, height, seed++);
        const int32_t capacity = RoomFor(width, height);
        const Bytes expected = ReferenceStream(frame, width, height, capacity);
        ASSERT_FALSE(expected.empty());
        for (SimdLevel level : SupportedLevels()) {
          ASSERT_EQ(FastStream(frame, width, height, capacity, level), expected)
              << "picture " << static_cast<int>(picture) << ", " << width << " x " << height
              << ", level " << SimdLevelName(level);
        }
      }
    }
  }
}

TEST(FastEncoder, MatchesReferenceOnFullHdFrames) {
  for (Picture picture : {Picture::kNoise, Picture::kNatural}) {
    const Bytes frame = MakeFrame(picture, 1920, 1080, 7);
    const int32_t capacity = RoomFor(1920, 1080);
    const Bytes expected = ReferenceStream(frame, 1920, 1080, capacity);
    for (SimdLevel level : SupportedLevels()) {
      EXPECT_EQ(FastStream(frame, 1920, 1080, capacity, level), expected)
          << "picture " << static_cast<int>(picture) << ", level " << SimdLevelName(level);
    }
  }
}

// Around the exact length, and deep inside the data, the fast path must fail
// exactly when the reference does and never write at or past the capacity.
TEST(FastEncoder, CapacityDecidesLikeTheReference) {
  const int32_t width = 48;
  const int32_t height = 40;
  for (Picture picture : {Picture::kNoise, Picture::kNatural, Picture::kFlat}) {
    const Bytes frame = MakeFrame(picture, width, height, 3);
    const int32_t full = static_cast<int32_t>(ReferenceStream(frame, width, height,
                                                              RoomFor(width, height)).size());
    for (int32_t capacity : {full + 1, full, full - 1, full - 2, full - 3, full - 5, full / 2,
                             kStreamHeaderBytes + kEoiBytes + 1,
                             kStreamHeaderBytes + kEoiBytes - 1, 0}) {
      if (capacity < 0) continue;
      const Bytes expected = ReferenceStream(frame, width, height, capacity);
      for (SimdLevel level : SupportedLevels()) {
        EXPECT_EQ(FastStream(frame, width, height, capacity, level), expected)
            << "picture " << static_cast<int>(picture) << ", capacity " << capacity << " of "
            << full << ", level " << SimdLevelName(level);
      }
    }
  }
}

TEST(FastEncoder, EmptyFrameWritesOnlyHeadersAndEoi) {
  for (SimdLevel level : SupportedLevels()) {
    for (const auto& [width, height] : {std::pair{0, 5}, std::pair{6, 0}}) {
      const Bytes stream =
          FastStream(MakeFrame(Picture::kNoise, width, height, 1), width, height, 1000, level);
      ASSERT_EQ(stream.size(), 625u);
      EXPECT_EQ(stream[623], 0xFF);
      EXPECT_EQ(stream[624], 0xD9);
    }
  }
}

// The row pass takes z1, z5 and z3 from single-precision products of whole
// numbers; this is the proof that they equal the double steps, over every
// whole number the row pass can meet.
TEST(WholeNumberProducts, EqualTheDoubleStepsOverTheirWholeRange) {
  struct Case {
    double constant;
    SplitConstant split;
  };
  const Case cases[] = {{0.707106781, kSplitCos4}, {0.382683433, kSplitCos6}};
  for (const Case& c : cases) {
    for (int32_t n = -kLargestWholeOperand; n <= kLargestWholeOperand; ++n) {
      const float whole = static_cast<float>(n);
      // n * high must be exact for the sum to see the whole product.
      ASSERT_EQ(static_cast<double>(whole * c.split.high),
                static_cast<double>(n) * static_cast<double>(c.split.high))
          << n;
      ASSERT_EQ(TimesSplitConstant(whole, c.split),
                static_cast<float>(static_cast<double>(n) * c.constant))
          << "n " << n << ", constant " << c.constant;
    }
  }
}

// The vector kernels quantise q = float(x * divisor) and fall back to the
// double path only where q is a half-integer (single_precision_quantization.h).
// This checks that rule against QuantizeBlock where it is tightest: for every
// divisor of both tables and every half-integer and whole number h up to 1200
// in magnitude, the floats within eight steps of h / divisor.
// Rows 0 and 4 of the AVX2 kernel take floor(float(q + 0.5)) instead, unsure where
// that sum is whole; it is checked alike.
TEST(SinglePrecisionQuantization, AgreesWithTheDoublePathWhereverItIsSure) {
  JpegEncoderState state;
  Bytes headers(kStreamHeaderBytes);
  BeginStream(state, headers.data(), 8, 8);
  int64_t neededTheDoublePath = 0;
  for (const float* divisors : {state.lumaDivisors, state.chromaDivisors}) {
    for (int32_t twice = -2400; twice <= 2400; ++twice) {
      for (int32_t step = -8; step <= 8; ++step) {
        SampleBlock block;
        for (int k = 0; k < 64; ++k) {
          float x = static_cast<float>(0.5 * twice / divisors[k]);
          for (int32_t s = 0; s < (step < 0 ? -step : step); ++s) {
            x = std::nextafter(x, step < 0 ? -INFINITY : INFINITY);
          }
          block[k] = x;
        }
        CoefficientBlock expected;
        QuantizeBlock(block, divisors, expected);
        for (int k = 0; k < 64; ++k) {
          const int16_t reference = expected[zigzagPosition[k]];
          const float q = block[k] * divisors[k];
          const float nearest = std::nearbyint(q);
          if (std::fabs(q - nearest) < kUnsureDeviation) {
            ASSERT_EQ(static_cast<int32_t>(nearest), reference) << "x " << block[k] << ", k " << k;
          } else if (static_cast<int32_t>(nearest) != reference) {
            ++neededTheDoublePath;
          }
          const float f = q + 0.5f;
          const float whole = std::floor(f);
          if (std::fabs(f - whole - 0.5f) < kUnsureDeviation) {
            ASSERT_EQ(static_cast<int32_t>(whole), reference) << "x " << block[k] << ", k " << k;
          }
        }
      }
    }
  }
  // Ties, which round up there and to even in single precision.
  EXPECT_GT(neededTheDoublePath, 0);
}

// Random blocks (natural order) from several distributions; with `pairs`
// every odd column repeats the even one before it, as in widened chroma.
Bytes RandomBlocks(int32_t count, bool pairs, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes samples(64 * static_cast<size_t>(count));
  for (int32_t b = 0; b < count; ++b) {
    const int kind = b % 5;
    constexpr int kFlat[] = {128, 0, 255};
    const int base = static_cast<int>(random() % 256);
    for (int k = 0; k < 64; ++k) {
      int value = 0;
      switch (kind) {
        case 0: value = static_cast<int>(random() % 256); break;              // noise
        case 1: value = (random() % 2) ? 255 : 0; break;                       // extremes
        case 2: value = base + (k % 8) * 3 - (k / 8) * 2 + static_cast<int>(random() % 5); break;
        case 3: value = ((k % 8) + (k / 8)) % 2 ? base : 255 - base; break;   // checkerboard
        case 4: value = kFlat[(b / 5) % 3]; break;  // no AC; all zero; the extreme DCs
      }
      uint8_t& sample = samples[64 * static_cast<size_t>(b) + k];
      sample = pairs && k % 2 == 1 ? samples[64 * static_cast<size_t>(b) + k - 1]
                                   : static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    }
  }
  return samples;
}

using KernelAndForm = std::pair<DctQuantizeBlocksFn, BlockForm>;
using KernelPick = KernelAndForm (*)(const EncoderKernels&);

// The blocks through every distinct kernel that a pick chooses from a level
// (none where it gives null), against ForwardDctFloat + QuantizeBlock; the
// first half of the blocks is luma, the second chroma.
void ExpectKernelsMatchReference(const Bytes& samples, std::initializer_list<KernelPick> picks) {
  const int32_t count = static_cast<int32_t>(samples.size() / 64);
  JpegEncoderState state;
  Bytes headers(kStreamHeaderBytes);
  BeginStream(state, headers.data(), 8, 8);
  const int32_t half = count / 2;
  const float* divisorTables[2] = {state.lumaDivisors, state.chromaDivisors};
  std::vector<CoefficientBlock> expected(static_cast<size_t>(count));
  Bytes kernelSamples(samples.size());
  int64_t exactTies = 0;
  for (int32_t b = 0; b < count; ++b) {
    SampleBlock block;
    for (int k = 0; k < 64; ++k) {
      block[k] = static_cast<float>(samples[64 * b + k] - 128);
      kernelSamples[64 * b + BlockSampleIndex(k / 8, k % 8)] = samples[64 * b + k];
    }
    ForwardDctFloat(block);
    const float* divisors = divisorTables[b < half ? 0 : 1];
    QuantizeBlock(block, divisors, expected[b]);
    for (int i = 0; i < 4; ++i) {
      const int k = 32 * (i / 2) + 4 * (i % 2);
      const float q = block[k] * divisors[k];
      if (ExactWholeLane(divisors, i) && q - std::floor(q) == 0.5f) ++exactTies;
    }
  }
  // Ties of the whole-number coefficients that single precision settles.
  EXPECT_GT(exactTies, 0);
  std::vector<KernelAndForm> kernels;
  for (KernelPick pick : picks) {
    for (const KernelAndForm& kernel : DistinctKernels(pick)) {
      if (kernel.first != nullptr) kernels.push_back(kernel);
    }
  }
  for (size_t n = 0; n < kernels.size(); ++n) {
    const auto [kernel, form] = kernels[n];
    std::vector<QuantizedBlock> blocks(static_cast<size_t>(count));
    // In each half, calls of every length from 1 to a few chunks of blocks,
    // odd ones included, then the rest in one call.
    for (int table = 0; table < 2; ++table) {
      const int32_t end = table == 0 ? half : count;
      for (int32_t first = table == 0 ? 0 : half, length = 1; first < end; first += length, ++length) {
        if (length > 40 || first + length > end) length = end - first;
        kernel(kernelSamples.data() + 64 * static_cast<size_t>(first), length, divisorTables[table],
               blocks.data() + first);
      }
    }
    for (int32_t b = 0; b < count; ++b) {
      QuantizedBlock want;
      ToQuantizedBlock(expected[b], form, want);
      ASSERT_EQ(QuantizedBlockDifference(blocks[b], want, form), "") << "block " << b << ", kernel " << n;
    }
  }
}

TEST(DctQuantizeKernels, MatchReferenceOnRandomBlocks) {
  ExpectKernelsMatchReference(
      RandomBlocks(1 << 20, false, 11),
      {[](const EncoderKernels& k) { return KernelAndForm{k.dctQuantize, k.blockForm}; },
       [](const EncoderKernels& k) { return KernelAndForm{k.dctQuantizeValues, BlockForm::kValues}; }});
}

TEST(DctQuantizeKernels, WidenedKernelsMatchReferenceOnBlocksWithEqualColumnPairs) {
  ExpectKernelsMatchReference(
      RandomBlocks(1 << 19, true, 12),
      {[](const EncoderKernels& k) { return KernelAndForm{k.dctQuantizeWidened, k.blockForm}; },
       [](const EncoderKernels& k) { return KernelAndForm{k.dctQuantizeWidenedValues, BlockForm::kValues}; }});
}

// Exactly at the threshold of each level of the build that has both forms
// the band goes to the entries, one byte less keeps the values; the product
// with the block count does not overflow.
TEST(BandBlockForm, SwitchesToTheEntriesAtTheThreshold) {
  for (const KernelTable& table : kKernelTables) {
    if (table.encoder.dctQuantizeValues == nullptr) continue;
    const int32_t perBlock = table.encoder.entriesFromBytesPerBlock;
    for (int32_t blocks : {3, 720, 1 << 20}) {
      const int64_t threshold = int64_t{perBlock} * blocks;
      EXPECT_EQ(BlockFormAfterBand(threshold - 1, blocks, perBlock), BlockForm::kValues) << blocks;
      EXPECT_EQ(BlockFormAfterBand(threshold, blocks, perBlock), BlockForm::kWithEntries) << blocks;
      EXPECT_EQ(BlockFormAfterBand(0, blocks, perBlock), BlockForm::kValues) << blocks;
    }
  }
}

// Every distinct band gather against the portable one on random rows, odd
// chroma columns included: the widened transform never reads them, so the
// streams alone would not show a fault there. Rows of exactly the frame's
// width, repeated last rows, blocks past the right edge, and nothing written
// behind the blocks.
TEST(BandGatherKernels, MatchPortableOnRandomRows) {
  constexpr uint8_t kGuard = 0xA5;
  const std::vector<GatherYuy2BandFn> kernels =
      DistinctKernels([](const EncoderKernels& k) { return k.gatherBand; });
  std::mt19937 random(13);
  for (int32_t width : {2, 6, 8, 10, 16, 24, 30, 40, 66, 130, 256}) {
    for (int32_t extraBlocks : {0, 1}) {
      const int32_t blockColumns = (width + 7) / 8 + extraBlocks;
      const size_t bytes = 64 * static_cast<size_t>(blockColumns);
      for (int32_t distinctRows : {8, 5, 1}) {
        std::vector<Bytes> frameRows(static_cast<size_t>(distinctRows),
                                     Bytes(2 * static_cast<size_t>(width)));
        for (Bytes& row : frameRows) {
          for (uint8_t& byte : row) byte = static_cast<uint8_t>(random());
        }
        const uint8_t* rows[8];
        for (int32_t r = 0; r < 8; ++r) rows[r] = frameRows[std::min(r, distinctRows - 1)].data();
        Bytes expected[3] = {Bytes(bytes), Bytes(bytes), Bytes(bytes)};
        GatherYuy2BandPortable(rows, width, blockColumns, expected[0].data(), expected[1].data(),
                               expected[2].data());
        for (size_t n = 0; n < kernels.size(); ++n) {
          Bytes actual[3] = {Bytes(bytes + 64, kGuard), Bytes(bytes + 64, kGuard),
                             Bytes(bytes + 64, kGuard)};
          kernels[n](rows, width, blockColumns, actual[0].data(), actual[1].data(),
                     actual[2].data());
          for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(Bytes(actual[c].begin(), actual[c].begin() + bytes), expected[c])
                << "width " << width << ", blocks " << blockColumns << ", rows " << distinctRows
                << ", component " << c << ", kernel " << n;
            EXPECT_EQ(Bytes(actual[c].begin() + bytes, actual[c].end()), Bytes(64, kGuard))
                << "written behind the blocks: width " << width << ", component " << c
                << ", kernel " << n;
          }
        }
      }
    }
  }
}

// How the random coefficients of a scan coder test are drawn.
enum class Coefficients {
  kMixed,     // long zero runs (ZRL), a last coefficient at 63, the largest magnitudes
  kAllOnes,   // magnitudes 2^n - 1 and dense blocks: runs of 1-bits, many 0xFF bytes
  kSparse,    // a few small values per block, as natural pictures give
  kEdges,     // DC differences at the category limits, empty blocks, the last coefficient
              // alone, runs of 16, 61 and 62 zeros, every coefficient at the largest magnitude
};

// Blocks of Coefficients::kEdges.
void EdgeCoefficients(std::mt19937& random, CoefficientBlock zigzag) {
  // Differences of any two of these reach every category limit, 2^n - 1 and
  // 2^n of either sign, up to +-2047.
  constexpr int16_t kDc[] = {0, 1, -1, 2, -2, 3, 4, 7, 8, 255, 256, -511, 512, 1023, -1023, 1024};
  zigzag[0] = kDc[random() % std::size(kDc)];
  for (int i = 1; i < 64; ++i) zigzag[i] = 0;
  const int16_t sign = random() % 2 ? 1 : -1;
  switch (random() % 5) {
    case 0: break;
    case 1: zigzag[63] = static_cast<int16_t>(sign * (random() % 2 ? 1 : 1023)); break;
    case 2:
      for (int i = 1; i < 64; i += 17) zigzag[i] = static_cast<int16_t>(sign * (1 + static_cast<int>(random() % 1023)));
      break;
    case 3: zigzag[1] = sign; zigzag[63] = static_cast<int16_t>(-sign * 512); break;
    case 4:
      for (int i = 1; i < 64; ++i) zigzag[i] = static_cast<int16_t>(random() % 2 ? 1023 : -1023);
      break;
  }
}

int32_t RandomMagnitude(Coefficients kind, std::mt19937& random) {
  switch (kind) {
    case Coefficients::kMixed:
      return (random() % 4 == 0) ? 1023 : 1 + static_cast<int32_t>(random() % 1023 >> (random() % 10));
    case Coefficients::kAllOnes:
      return (1 << (1 + random() % 10)) - 1;
    case Coefficients::kSparse:
      return 1 + static_cast<int32_t>(random() % 3);
    case Coefficients::kEdges:
      break;
  }
  return 1;
}

void RandomCoefficientBlock(Coefficients kind, std::mt19937& random, CoefficientBlock zigzag) {
  if (kind == Coefficients::kEdges) {
    EdgeCoefficients(random, zigzag);
    return;
  }
  const int density = static_cast<int>(random() % 5);
  for (int i = 0; i < 64; ++i) {
    int32_t value = 0;
    bool keep = false;
    switch (kind) {
      case Coefficients::kMixed:
        keep = density == 4 || (random() % (1u << (2 * density + 1))) == 0 || (density == 1 && i == 63);
        break;
      case Coefficients::kAllOnes:
        keep = density != 0 || random() % 2 == 0;
        break;
      case Coefficients::kSparse:
        keep = random() % (4 + 4 * static_cast<uint32_t>(i)) == 0;
        break;
      case Coefficients::kEdges:
        break;
    }
    if (i == 0) {
      value = kind == Coefficients::kAllOnes ? RandomMagnitude(kind, random) * (random() % 2 ? 1 : -1) / 2
                                             : static_cast<int32_t>(random() % 2047) - 1023;
    } else if (keep) {
      const int32_t magnitude = RandomMagnitude(kind, random);
      value = (random() % 2) ? magnitude : -magnitude;
    }
    zigzag[i] = static_cast<int16_t>(value);
  }
}

// Both block forms, and each level's stuffing copy with one of them.
std::vector<std::pair<BlockForm, PutStuffedFn>> FormsAndStuffedCopies() {
  std::vector<std::pair<BlockForm, PutStuffedFn>> pairs = {{BlockForm::kValues, PutStuffedPortable}};
  for (PutStuffedFn putStuffed : DistinctKernels([](const EncoderKernels& k) { return k.putStuffed; })) {
    pairs.emplace_back(BlockForm::kWithEntries, putStuffed);
  }
  return pairs;
}

// Random MCUs through the reference block coder and through the scan coder,
// handed over in bands of varying length; the bytes must agree and nothing
// may land behind the stream.
TEST(QuantizedScanCoder, MatchesReferenceBlockCoderOnRandomCoefficients) {
  constexpr uint8_t kGuard = 0xA5;
  for (Coefficients kind :
       {Coefficients::kMixed, Coefficients::kAllOnes, Coefficients::kSparse, Coefficients::kEdges}) {
    for (int32_t mcus : {1, 7, 9, 3000}) {
      std::mt19937 random(5 + static_cast<uint32_t>(mcus) + 1000 * static_cast<uint32_t>(kind));
      std::vector<CoefficientBlock> zigzag(3 * static_cast<size_t>(mcus));
      for (CoefficientBlock& block : zigzag) RandomCoefficientBlock(kind, random, block);

      JpegEncoderState reference;
      Bytes expected(static_cast<size_t>(mcus) * kMaxMcuBytes + kStreamHeaderBytes + kEoiBytes);
      int32_t position = BeginStream(reference, expected.data(), 8, 8);
      int16_t predictors[3] = {0, 0, 0};
      for (int32_t b = 0; b < 3 * mcus; ++b) {
        const bool luma = b % 3 == 0;
        position = EncodeCoefficientBlock(
            reference, zigzag[b], luma ? reference.dcLumaCodes : reference.dcChromaCodes,
            luma ? reference.acLumaCodes : reference.acChromaCodes, predictors[b % 3],
            expected.data(), position);
      }
      const Result<int32_t> expectedStream =
          EndStream(reference, expected.data(), position, static_cast<int32_t>(expected.size()));
      ASSERT_TRUE(expectedStream.ok());
      expected.resize(static_cast<size_t>(expectedStream.value));

      const auto formsAndCopies = FormsAndStuffedCopies();
      for (size_t pair = 0; pair < formsAndCopies.size(); ++pair) {
        const auto [form, putStuffed] = formsAndCopies[pair];
        std::vector<QuantizedBlock> blocks[3];
        for (int32_t b = 0; b < 3 * mcus; ++b) {
          blocks[b % 3].emplace_back();
          ToQuantizedBlock(zigzag[b], form, blocks[b % 3].back());
        }
        JpegEncoderState state;
        Bytes actual(expected.size() + kMaxMcuBytes, kGuard);
        const int32_t capacity = static_cast<int32_t>(actual.size());
        const int32_t start = BeginStream(state, actual.data(), 8, 8);
        ScanCodeTables tables;
        BuildScanCodeTables(state, tables);
        ScanCursor cursor =
            StartScan(state, tables, form, putStuffed, actual.data(), start, capacity - kEoiBytes);
        for (int32_t m = 0; m < mcus;) {
          const int32_t count = std::min<int32_t>(1 + static_cast<int32_t>(random() % 40), mcus - m);
          ASSERT_TRUE(EncodeQuantizedMcus(&blocks[0][m], &blocks[1][m], &blocks[2][m], count, cursor));
          m += count;
        }
        FinishScan(state, cursor);
        const Result<int32_t> actualStream = EndStream(state, actual.data(), cursor.position, capacity);
        ASSERT_TRUE(actualStream.ok());
        const int32_t actualLength = actualStream.value;
        for (size_t i = static_cast<size_t>(actualLength); i < actual.size(); ++i) {
          ASSERT_EQ(actual[i], kGuard) << "written behind the stream at " << i;
        }
        actual.resize(static_cast<size_t>(actualLength));
        EXPECT_EQ(actual, expected) << "kind " << static_cast<int>(kind) << ", " << mcus << " MCUs, form "
                                    << static_cast<int>(form) << ", stuffing copy " << pair;
      }
    }
  }
}

TEST(FramePipeline, FastPathMatchesReferenceAcrossZooms) {
  const int32_t width = 90;
  const int32_t height = 50;
  const Bytes source = MakeFrame(Picture::kNatural, width, height, 9);
  const int32_t capacity = RoomFor(width, height);
  for (int32_t cropWidth : {0, 1, 31, width - 1, width}) {
    Bytes referenceFrame = source;
    Bytes expected(static_cast<size_t>(capacity));
    expected.resize(static_cast<size_t>(ReferenceZoomAndEncodeFrame(
        referenceFrame.data(), cropWidth, 0, expected.data(), capacity, width, height)));
    ASSERT_FALSE(expected.empty());
    for (SimdLevel level : SupportedLevels()) {
      Bytes frame = source;
      Bytes actual(static_cast<size_t>(capacity));
      const Result<int32_t> stream = ZoomAndEncodeFrameAtLevel(
          frame.data(), cropWidth, 0, actual.data(), capacity, width, height, level);
      ASSERT_TRUE(stream.ok()) << "cropWidth " << cropWidth;
      actual.resize(static_cast<size_t>(stream.value));
      EXPECT_EQ(actual, expected) << "cropWidth " << cropWidth;
      EXPECT_EQ(frame, referenceFrame) << "cropWidth " << cropWidth;
    }
  }
}

}  // namespace
}  // namespace jpegzoom
