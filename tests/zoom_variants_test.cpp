// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "reference/zoom_yuy2_in_place.h"
#include "simd_levels.h"
#include "support/cpu_features.h"
#include "zoom/dyadic/zoom_dyadic_rows.h"
#include "zoom/dyadic/zoom_dyadic_shuffle_plan.h"
#include "zoom/zoom_columns.h"
#include "zoom/zoom_read_area.h"
#include "zoom/zoom_yuy2_fast.h"

namespace jpegzoom {
namespace {

// A frame in an allocation of exactly its size, so that a read or write past
// either end is caught by the address sanitizer.
struct ExactFrame {
  explicit ExactFrame(std::size_t size) : bytes(new uint8_t[size]), size(size) {}
  ExactFrame Copy() const {
    ExactFrame copy(size);
    std::memcpy(copy.bytes.get(), bytes.get(), size);
    return copy;
  }
  bool operator==(const ExactFrame& other) const {
    return size == other.size && std::memcmp(bytes.get(), other.bytes.get(), size) == 0;
  }
  std::unique_ptr<uint8_t[]> bytes;
  std::size_t size;
};

std::vector<SimdLevel> SupportedLevels() { return LevelsToTest(); }

std::string Describe(SimdLevel level, int32_t width, int32_t height, ZoomWindow w) {
  return std::string("level ") + SimdLevelName(level) + ", " + std::to_string(width) + "x" +
         std::to_string(height) + ", window (" + std::to_string(w.left) + ", " +
         std::to_string(w.top) + ", " + std::to_string(w.right) + ")";
}

// Every supported level must rewrite the frame exactly as the reference does.
void ExpectLevelsMatchReference(const ExactFrame& input, int32_t width, int32_t height,
                                ZoomWindow window) {
  ExactFrame expected = input.Copy();
  ASSERT_EQ(ZoomYuy2InPlace(expected.bytes.get(), width, height, window), Status::kOk);
  for (SimdLevel level : SupportedLevels()) {
    ExactFrame actual = input.Copy();
    ASSERT_EQ(ZoomYuy2InPlaceAtLevel(actual.bytes.get(), width, height, window, level), Status::kOk);
    EXPECT_TRUE(actual == expected) << Describe(level, width, height, window);
  }
}

ExactFrame NoiseFrame(int32_t width, int32_t height, std::mt19937& rng) {
  ExactFrame frame(2 * static_cast<std::size_t>(width) * height);
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t i = 0; i < frame.size; ++i) frame.bytes[i] = static_cast<uint8_t>(byte(rng));
  return frame;
}

// Uniform and two-valued frames put blends right at integers, where a sum
// that lands a hair low truncates to the integer below.
ExactFrame FlatFrame(int32_t width, int32_t height, uint8_t a, uint8_t b) {
  ExactFrame frame(2 * static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < frame.size; ++i) frame.bytes[i] = (i / 6) % 2 ? a : b;
  return frame;
}

std::vector<int32_t> CropWidths(int32_t width, std::mt19937& rng) {
  std::vector<int32_t> crops = {0, 1, 2, 3, width / 2, width / 3, width - 1, width};
  std::uniform_int_distribution<int32_t> any(0, width);
  for (int n = 0; n < 3; ++n) crops.push_back(any(rng) | 1);
  crops.push_back(any(rng));
  return crops;
}

const int32_t kWidths[] = {2, 4, 6, 8, 10, 14, 30, 98, 102, 638, 1922};
const int32_t kHeights[] = {1, 2, 3, 17, 40};

// check(input, width, height, crop, rng) for noise frames of every size and
// the crop widths of the exports' windows.
template <typename Check>
void ForNoiseFramesAndCrops(uint32_t seed, Check check) {
  std::mt19937 rng(seed);
  for (int32_t width : kWidths) {
    for (int32_t height : kHeights) {
      const ExactFrame input = NoiseFrame(width, height, rng);
      for (int32_t crop : CropWidths(width, rng)) check(input, width, height, crop, rng);
    }
  }
}

TEST(ZoomVariants, MatchReferenceOnNoiseForExportWindows) {
  ForNoiseFramesAndCrops(20261222, [](const ExactFrame& input, int32_t width, int32_t height,
                                      int32_t crop, std::mt19937&) {
    ExpectLevelsMatchReference(input, width, height, {0, 0, crop, crop * height / width});
  });
}

// `size` bytes that end where an inaccessible page begins, so that any read
// past their end faults, in every build.
class BytesBeforeGuardPage {
 public:
  explicit BytesBeforeGuardPage(std::size_t size) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    mapped_ = (size + page - 1) / page * page + page;
    void* base = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return;
    base_ = static_cast<uint8_t*>(base);
    if (mprotect(base_ + mapped_ - page, page, PROT_NONE) == 0) data_ = base_ + mapped_ - page - size;
  }
  ~BytesBeforeGuardPage() {
    if (base_ != nullptr) munmap(base_, mapped_);
  }
  BytesBeforeGuardPage(const BytesBeforeGuardPage&) = delete;
  BytesBeforeGuardPage& operator=(const BytesBeforeGuardPage&) = delete;
  uint8_t* data() const { return data_; }

 private:
  std::size_t mapped_ = 0;
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
};

// The JPEG exports fill their working frame only within the zoom's read
// area. Each level zooms a source that holds nothing but the area, noise in
// its gaps, and ends at the area's last byte before a guard page: it must
// give the zoom of the whole frame, and a read past the area (the row
// kernels' loads beyond the pixels they weight included) faults. For the
// corner windows and for windows placed anywhere in the frame.
void ExpectAreaIsAllTheZoomReads(const ExactFrame& input, int32_t width, int32_t height,
                                 ZoomWindow window, std::mt19937& rng) {
  const ZoomReadArea area = ZoomReadAreaOf(window, width, height);
  ASSERT_TRUE(area.columns > 0 && area.columns <= width) << area.columns;
  ASSERT_TRUE(area.rows > 0 && area.rows <= height) << area.rows;
  const std::size_t rowBytes = 2 * static_cast<std::size_t>(width);
  const std::size_t areaBytes = rowBytes * (area.rows - 1) + 2 * area.columns;
  BytesBeforeGuardPage source(areaBytes);
  ASSERT_NE(source.data(), nullptr);
  const ExactFrame noise = NoiseFrame(width, height, rng);
  std::memcpy(source.data(), noise.bytes.get(), areaBytes);
  for (int32_t row = 0; row < area.rows; ++row) {
    std::memcpy(source.data() + rowBytes * row, input.bytes.get() + rowBytes * row,
                2 * area.columns);
  }
  ExactFrame expected = input.Copy();
  ASSERT_EQ(ZoomYuy2InPlace(expected.bytes.get(), width, height, window), Status::kOk);
  for (SimdLevel level : SupportedLevels()) {
    ExactFrame actual(input.size);
    ASSERT_EQ(ZoomYuy2AtLevel(source.data(), actual.bytes.get(), width, height, window, level),
              Status::kOk);
    EXPECT_TRUE(actual == expected) << Describe(level, width, height, window);
  }
}

TEST(ZoomReadArea, NothingOutsideItReachesTheZoomedFrame) {
  ForNoiseFramesAndCrops(1222, [](const ExactFrame& input, int32_t width, int32_t height,
                                  int32_t crop, std::mt19937& rng) {
    const ZoomReadArea area = ZoomReadAreaOf({0, 0, crop, 0}, width, height);
    if (crop == width) {
      EXPECT_TRUE(area.columns == width && area.rows == height);
    }
    if (crop <= width / 3 && width >= 98 && height >= 17) {
      EXPECT_TRUE(area.columns < width && area.rows < height) << crop;
    }
    ExpectAreaIsAllTheZoomReads(input, width, height, {0, 0, crop, 0}, rng);
    // The same width placed anywhere it fits.
    if (crop > width) return;
    const int32_t left = std::uniform_int_distribution<int32_t>(0, width - crop)(rng);
    const int32_t lowest = static_cast<int32_t>(
        (static_cast<int64_t>(height) * width - static_cast<int64_t>(crop) * height) / width);
    const int32_t top =
        std::uniform_int_distribution<int32_t>(0, std::min(lowest, height - 1))(rng);
    ExpectAreaIsAllTheZoomReads(input, width, height, {left, top, left + crop, 0}, rng);
  });
}

TEST(ZoomVariants, MatchReferenceOnFlatFrames) {
  std::mt19937 rng(7);
  for (int32_t width : {6, 30, 98, 638}) {
    for (int32_t height : {3, 17}) {
      for (uint8_t value : {0, 1, 100, 128, 255}) {
        const ExactFrame input = FlatFrame(width, height, value, value);
        const ExactFrame twoValued = FlatFrame(width, height, value, 255 - value);
        for (int32_t crop : CropWidths(width, rng)) {
          ExpectLevelsMatchReference(input, width, height, {0, 0, crop, 0});
          ExpectLevelsMatchReference(twoValued, width, height, {0, 0, crop, 0});
        }
      }
    }
  }
}

// Windows away from the corner, inside the frame, including odd left edges
// (rounded down to a pair) and windows whose rows read below the row they
// write, which cannot be zoomed in place.
TEST(ZoomVariants, MatchReferenceForOffsetWindows) {
  std::mt19937 rng(99);
  for (int32_t width : {8, 30, 102, 638}) {
    for (int32_t height : {2, 17, 40}) {
      const ExactFrame input = NoiseFrame(width, height, rng);
      std::uniform_int_distribution<int32_t> left(0, width / 2), top(0, height / 2);
      for (int n = 0; n < 12; ++n) {
        const int32_t l = left(rng);
        const int32_t t = top(rng);
        std::uniform_int_distribution<int32_t> span(0, std::min(width - 1 - l, (height - 1 - t) * width / height));
        ExpectLevelsMatchReference(input, width, height, {l, t, l + span(rng), 0});
      }
    }
  }
}

// Rewritten in place, a window lower down reads below the rows it writes near
// the top and above them further down: both parts and the row where they meet
// must still read the input. Every top, steps dyadic and not, windows that
// touch the bottom edge.
TEST(ZoomVariants, InPlaceRowOrderForWindowsLowDown) {
  std::mt19937 rng(1616);
  for (int32_t width : {8, 30, 102}) {
    for (int32_t height : {2, 5, 17, 40}) {
      const ExactFrame input = NoiseFrame(width, height, rng);
      for (int32_t top = 1; top < height; ++top) {
        // The widest window that fits below top, and a few narrower ones.
        const int32_t widest = (height - top) * width / height;
        for (int32_t crop : {widest, widest / 2, widest / 3 | 1, width / 4, 1, 0}) {
          if (crop > widest) continue;
          ExpectLevelsMatchReference(input, width, height, {2, top, 2 + crop, 0});
        }
      }
    }
  }
}

// Zoomed into a frame of its own, the input is only read.
TEST(ZoomVariants, IntoAnotherFrameMatchesReference) {
  std::mt19937 rng(61);
  for (int32_t width : {8, 30, 638}) {
    for (int32_t height : {1, 17, 40}) {
      const ExactFrame input = NoiseFrame(width, height, rng);
      for (ZoomWindow window : {ZoomWindow{0, 0, width, 0}, ZoomWindow{0, 0, width / 2, 0},
                                ZoomWindow{3, height / 2, 3 + width / 3, 0},
                                ZoomWindow{width / 2, 0, width / 2 + width / 2, 0}}) {
        ExactFrame expected = input.Copy();
        ASSERT_EQ(ZoomYuy2InPlace(expected.bytes.get(), width, height, window), Status::kOk);
        for (SimdLevel level : SupportedLevels()) {
          const ExactFrame source = input.Copy();
          ExactFrame target(input.size);
          std::memset(target.bytes.get(), 0x3C, target.size);
          ASSERT_EQ(ZoomYuy2AtLevel(source.bytes.get(), target.bytes.get(), width, height, window,
                                    level),
                    Status::kOk);
          EXPECT_TRUE(target == expected) << Describe(level, width, height, window);
          EXPECT_TRUE(source == input) << Describe(level, width, height, window);
        }
      }
    }
  }
}

// Beyond the documented limits the reference clamps positions into the
// frame; the fast path follows it there too.
TEST(ZoomVariants, MatchReferenceBeyondTheLimits) {
  std::mt19937 rng(5);
  for (int32_t width : {2, 6, 30, 102}) {
    for (int32_t height : {1, 3, 17}) {
      const ExactFrame input = NoiseFrame(width, height, rng);
      for (ZoomWindow window : {ZoomWindow{0, 0, width + 1, 0}, ZoomWindow{0, 0, 2 * width, 0},
                                ZoomWindow{1, 0, width + 1, 0}, ZoomWindow{-3, 0, width / 2, 0},
                                ZoomWindow{0, -2, width / 2, 0}, ZoomWindow{4, height, width, 0},
                                ZoomWindow{width, 0, width + width / 3, 0},
                                ZoomWindow{2, 0, 2 + width, 0}, ZoomWindow{0, 1, width, 0}}) {
        ExpectLevelsMatchReference(input, width, height, window);
      }
    }
  }
}

// The shortcuts taken without running the row kernels: the identity window,
// a zero-width window (every row the copy of one row) and an empty frame.
TEST(ZoomVariants, ShortcutsMatchReference) {
  std::mt19937 rng(3);
  for (int32_t width : {2, 30, 1922}) {
    for (int32_t height : {1, 17}) {
      const ExactFrame input = NoiseFrame(width, height, rng);
      ExpectLevelsMatchReference(input, width, height, {0, 0, width, 0});
      ExpectLevelsMatchReference(input, width, height, {1, 0, width + 1, 0});
      ExpectLevelsMatchReference(input, width, height, {0, 0, 0, 0});
      ExpectLevelsMatchReference(input, width, height, {6, 0, 6, 0});
    }
  }
  ExactFrame frame(4);
  for (int i = 0; i < 4; ++i) frame.bytes[i] = static_cast<uint8_t>(i + 1);
  for (SimdLevel level : SupportedLevels()) {
    EXPECT_EQ(ZoomYuy2InPlaceAtLevel(frame.bytes.get(), 0, 1, {0, 0, 0, 0}, level), Status::kOk);
    EXPECT_EQ(ZoomYuy2InPlaceAtLevel(frame.bytes.get(), 2, 0, {0, 0, 0, 0}, level), Status::kOk);
  }
  EXPECT_EQ(frame.bytes[3], 4);
}

// Steps that are multiples of 1/16 go through the integer blends, which rest
// on the double blends being exact for such weights; coarser and finer steps
// (1/32, 31/32) stay on the double kernels.
TEST(ZoomVariants, DyadicStepsMatchReference) {
  std::mt19937 rng(16);
  for (int32_t width : {32, 40, 42, 96, 640, 1920}) {
    for (int32_t height : {1, 3, 18, 45}) {
      const ExactFrame noise = NoiseFrame(width, height, rng);
      const ExactFrame flat = FlatFrame(width, height, 255, 255);
      for (int32_t sixteenths : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15}) {
        const int32_t crop = width * sixteenths / 16;
        ExpectLevelsMatchReference(noise, width, height, {0, 0, crop, 0});
        ExpectLevelsMatchReference(flat, width, height, {0, 0, crop, 0});
      }
      ExpectLevelsMatchReference(noise, width, height, {0, 0, width / 32, 0});
      ExpectLevelsMatchReference(noise, width, height, {0, 0, width * 31 / 32, 0});
      ExpectLevelsMatchReference(noise, width, height, {2, 1, 2 + width / 4, 0});
      // An odd left edge, and a window whose last columns reach the right
      // edge of the frame, where clamping ends the repeating column blocks.
      const int32_t oddLeft = width / 4 | 1;
      ExpectLevelsMatchReference(noise, width, height, {oddLeft, 0, oddLeft + width / 2, 0});
      ExpectLevelsMatchReference(noise, width, height, {width / 2, 0, width, 0});
    }
  }
}

// The byte-shuffle kernel takes the columns in blocks of 32 that repeat the
// first with the sources shifted; the exactness tests above reach it only
// where the blocks cover the row, and its portable tail only where they stop.
TEST(DyadicRows, ShuffleBlocksRunUntilTheRowEndsOrClamps) {
  struct Case {
    int32_t width;
    ZoomWindow window;
    int32_t blocksEnd;
  };
  const Case cases[] = {
      {1920, {0, 0, 960, 0}, 1920},   {640, {0, 0, 320, 0}, 640},
      {1922, {0, 0, 961, 0}, 1920},   {1920, {0, 0, 1800, 0}, 1920},
      {1920, {0, 0, 120, 0}, 1920},   {96, {0, 0, 24, 0}, 96},
      {30, {0, 0, 15, 0}, 0},         {1920, {2, 0, 1922, 0}, 0},
      {1920, {960, 0, 1920, 0}, 1888},
  };
  for (const Case& c : cases) {
    const double k = static_cast<double>(c.window.right - c.window.left) / c.width;
    const int32_t bits = DyadicStepBits(k);
    ASSERT_GE(bits, 0);
    std::vector<double> columnStorage(ZoomColumnsBytes(c.width) / sizeof(double) + 1);
    const DyadicKernels kernels{BlendRowHorizontallyScalar, BlendRowsVerticallyScalar};
    std::vector<double> rowStorage(DyadicRowsBytes(c.width, kernels) / sizeof(double) + 1);
    std::vector<uint8_t> planStorage(ShufflePlanBytes(c.width));
    const ZoomColumns columns = BuildZoomColumns(
        reinterpret_cast<uint8_t*>(columnStorage.data()), c.width, k, c.window.left & ~1);
    const DyadicRows rows =
        BuildDyadicRows(reinterpret_cast<uint8_t*>(rowStorage.data()), columns, k, bits, kernels);
    EXPECT_EQ(rows.shuffle, nullptr);  // the portable kernels do not ask for it
    ShufflePlan plan;
    BuildShufflePlan(plan, planStorage.data(), rows, k);
    EXPECT_EQ(plan.blocks.end, c.blocksEnd) << c.width << " " << c.window.left << " "
                                            << c.window.right;
    EXPECT_LE(plan.endPair, c.width / 2);
  }
}

TEST(ZoomVariants, DyadicStepBitsFindsTheCoarsestGrid) {
  EXPECT_EQ(DyadicStepBits(0.0), 0);
  EXPECT_EQ(DyadicStepBits(1.0), 0);
  EXPECT_EQ(DyadicStepBits(0.5), 1);
  EXPECT_EQ(DyadicStepBits(0.75), 2);
  EXPECT_EQ(DyadicStepBits(3.0 / 16), 4);
  EXPECT_EQ(DyadicStepBits(1.0 / 32), -1);
  EXPECT_EQ(DyadicStepBits(1.0 / 3), -1);
  EXPECT_EQ(DyadicStepBits(2.0), -1);
  EXPECT_EQ(DyadicStepBits(-0.5), -1);
}

TEST(ZoomVariants, DefaultEntryMatchesReference) {
  std::mt19937 rng(11);
  const ExactFrame input = NoiseFrame(1922, 17, rng);
  ExactFrame expected = input.Copy();
  ExactFrame actual = input.Copy();
  ZoomYuy2InPlace(expected.bytes.get(), 1922, 17, {0, 0, 961, 0});
  ASSERT_EQ(
      ZoomYuy2InPlaceAtLevel(actual.bytes.get(), 1922, 17, {0, 0, 961, 0}, DetectSimdLevel()),
      Status::kOk);
  EXPECT_TRUE(actual == expected);
}

// The vector kernels cover the middle of the row; the columns whose 4-byte
// reads would leave the row go through the scalar kernel.
TEST(ZoomColumns, VectorRangeKeepsReadsInsideTheRow) {
  for (int32_t width : {2, 6, 30, 102}) {
    for (int32_t crop : {0, 1, width / 2, width - 1, width}) {
      std::vector<double> storage(ZoomColumnsBytes(width) / sizeof(double) + 1);
      const ZoomColumns c = BuildZoomColumns(reinterpret_cast<uint8_t*>(storage.data()), width,
                                             static_cast<double>(crop) / width, 0);
      EXPECT_EQ(c.vectorBegin % 2, 0);
      EXPECT_EQ((c.vectorEnd - c.vectorBegin) % 8, 0);
      for (int32_t j = c.vectorBegin; j < c.vectorEnd; ++j) {
        EXPECT_LE(c.chromaRight[j] + 3, 2 * width - 1) << width << " " << crop << " " << j;
        EXPECT_LE(c.lumaLeft[j] + 3, 2 * width - 1);
        EXPECT_EQ(c.lumaRight[j], c.lumaLeft[j] + 2);
      }
    }
  }
  // A wide frame at 2x runs nearly all of its columns through the vectors.
  std::vector<double> storage(ZoomColumnsBytes(1920) / sizeof(double) + 1);
  const ZoomColumns c =
      BuildZoomColumns(reinterpret_cast<uint8_t*>(storage.data()), 1920, 0.5, 0);
  EXPECT_EQ(c.vectorBegin, 0);
  EXPECT_GE(c.vectorEnd, 1912);
}

}  // namespace
}  // namespace jpegzoom
