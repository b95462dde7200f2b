// SPDX-License-Identifier: BSD-3-Clause
// The general zoom's vector row kernels, one row and runs of rows, against
// the scalar kernel on random source rows: every level, every run length and
// pattern of shared and chained rows, steps just above 1x to below 1/3 and
// beyond 1x, left edges at the start, odd and near the right end.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "simd_levels.h"
#include "zoom/general/zoom_row_kernels.h"
#include "zoom/zoom_columns.h"
#include "zoom/zoom_kernels.h"

namespace jpegzoom {
namespace {

constexpr uint8_t kUntouched = 0xA5;

// One set of column tables and the source rows a run of up to kMaxRowRun
// chained rows reads, each with the read margin the kernels may use.
class RowKernelFixture {
 public:
  RowKernelFixture(int32_t width, int32_t crop, int32_t left, std::mt19937& rng, bool flat)
      : width_(width),
        storage_(ZoomColumnsBytes(width) / sizeof(double) + 1),
        columns_(BuildZoomColumns(reinterpret_cast<uint8_t*>(storage_.data()), width,
                                  static_cast<double>(crop) / width, left & ~1)) {
    std::uniform_int_distribution<int> byte(0, 255);
    const uint8_t flatValue = static_cast<uint8_t>(byte(rng));
    for (auto& row : sources_) {
      row.resize(2 * static_cast<std::size_t>(width + kZoomRowReadMargin));
      for (uint8_t& b : row) b = flat ? flatValue : static_cast<uint8_t>(byte(rng));
    }
  }

  const ZoomColumns& columns() const { return columns_; }
  const uint8_t* source(int32_t k) const { return sources_[k].data(); }
  std::vector<uint8_t> Blank() const {
    return std::vector<uint8_t>(2 * static_cast<std::size_t>(width_), kUntouched);
  }

  // The scalar kernel's row over the vector columns, the rest untouched.
  std::vector<uint8_t> Expected(const ZoomRowSources& row) const {
    std::vector<uint8_t> out = Blank();
    ZoomRowScalar(columns_, columns_.vectorBegin, columns_.vectorEnd, row, out.data());
    return out;
  }

 private:
  int32_t width_;
  std::vector<double> storage_;
  ZoomColumns columns_;
  std::vector<uint8_t> sources_[kMaxRowRun + 1];
};

// A vertical weight as the row plans make them, sy - floor(sy), or one of
// the extremes of (0, 1).
double RandomFy(std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 9);
  const int k = kind(rng);
  if (k == 0) return 1.0 / 1024;
  if (k == 1) return 1023.0 / 1024;
  const double sy = std::uniform_real_distribution<double>(0.0, 500.0)(rng);
  const double fy = sy - static_cast<int32_t>(sy);
  return fy == 0.0 ? 0.5 : fy;
}

std::string Describe(SimdLevel level, int32_t width, int32_t crop, int32_t left) {
  return std::string("level ") + SimdLevelName(level) + ", width " + std::to_string(width) +
         ", crop " + std::to_string(crop) + ", left " + std::to_string(left);
}

struct ColumnCase {
  int32_t width;
  int32_t crop;
  int32_t left;
};

// Steps just above 1x (where a step's samples barely fit eight lanes), the
// slider's and the exports' steps, steps below 1/3 and beyond 1x; left
// edges at 0, odd, and where the window ends at the frame's right edge.
std::vector<ColumnCase> ColumnCases() {
  std::vector<ColumnCase> cases;
  for (int32_t width : {16, 30, 98, 638, 1922}) {
    for (int32_t crop : {width - 2, width * 14 / 15, width * 10 / 11 | 1, width * 4 / 5,
                         width * 2 / 3, width * 7 / 12 | 1, width / 2 + 1, width * 3 / 10,
                         width / 7, width + width / 3}) {
      const int32_t atRight = width > crop ? width - crop : 0;
      for (int32_t left : {0, 3, atRight}) cases.push_back({width, crop, left});
    }
  }
  // The slider's windows at 1920 x 1080 where the exports place them, across
  // several of the AVX2 pass's chunks of columns.
  for (const ColumnCase& c : {ColumnCase{1920, 1745, 0}, ColumnCase{1920, 1536, 174},
                              ColumnCase{1920, 1280, 640}, ColumnCase{1920, 1129, 0},
                              ColumnCase{1920, 962, 958}, ColumnCase{1920, 581, 1339},
                              ColumnCase{640, 700, 0}}) {
    cases.push_back(c);
  }
  return cases;
}

// check(fixture, case, rng) for every column case with vector columns, on
// noise and on flat rows (whose blends land right at integers).
template <typename Check>
void ForEachFixture(uint32_t seed, Check check) {
  std::mt19937 rng(seed);
  for (const ColumnCase& c : ColumnCases()) {
    for (bool flat : {false, true}) {
      const RowKernelFixture f(c.width, c.crop, c.left, rng, flat);
      if (f.columns().vectorEnd != f.columns().vectorBegin) check(f, c, rng);
    }
  }
}

TEST(ZoomRowKernels, OneRowMatchesScalar) {
  ForEachFixture(2801, [](const RowKernelFixture& f, const ColumnCase& c, std::mt19937& rng) {
    const double fy = RandomFy(rng);
    const ZoomRowSources vertical{f.source(0), f.source(1), fy, 1.0 - fy};
    const ZoomRowSources horizontal{f.source(2), f.source(2), 0.0, 1.0};
    for (SimdLevel level : LevelsToTest()) {
      const ZoomRowKernel kernel = SelectZoomKernels(level).vectorRow;
      for (const ZoomRowSources& row : {vertical, horizontal}) {
        std::vector<uint8_t> out = f.Blank();
        kernel(f.columns(), f.columns().vectorBegin, f.columns().vectorEnd, row, out.data());
        EXPECT_EQ(out, f.Expected(row)) << Describe(level, c.width, c.crop, c.left)
                                        << (row.fy == 0.0 ? ", horizontal" : ", vertical");
      }
    }
  });
}

// The patterns a run of `count` rows is tried with: every one up to
// kPatternRowRun rows, whose kernels compile a pass per pattern; for the
// longer runs, whose passes test each row's sharing as they go, none and all
// shared, the alternations and a few at random.
std::vector<uint32_t> PatternsToTry(int32_t count, std::mt19937& rng) {
  const uint32_t all = (1u << (count - 1)) - 1;
  std::vector<uint32_t> patterns;
  if (count <= kPatternRowRun) {
    for (uint32_t shared = 0; shared <= all; ++shared) patterns.push_back(shared);
    return patterns;
  }
  patterns = {0, all, 0x55u & all, 0xAAu & all};
  std::uniform_int_distribution<uint32_t> any(0, all);
  for (int i = 0; i < 4; ++i) patterns.push_back(any(rng));
  return patterns;
}

// A run to try: bit r - 1 of `shared` set makes row r blend the same source
// rows as row r - 1 (with weights of its own), clear makes it start at row
// r - 1's lower row; horizontalFirst gives row 0 no lower row (fy = 0), which
// row 1 must then share.
struct RunCase {
  int32_t count;
  uint32_t shared;
  bool horizontalFirst;
};

bool Takes(const ZoomKernels& kernels, const RunCase& run) {
  return kernels.vectorRun != nullptr && run.count <= kernels.longestRun &&
         (!run.horizontalFirst || kernels.horizontalFirst);
}

// The runs some level to test takes.
std::vector<RunCase> RunCasesToTry(std::mt19937& rng) {
  std::vector<RunCase> cases;
  const auto add = [&cases](const RunCase& run) {
    for (SimdLevel level : LevelsToTest()) {
      if (Takes(SelectZoomKernels(level), run)) return cases.push_back(run);
    }
  };
  for (int32_t count = 2; count <= kMaxRowRun; ++count) {
    for (uint32_t shared : PatternsToTry(count, rng)) {
      add({count, shared, false});
      if ((shared & 1) != 0) add({count, shared, true});
    }
  }
  return cases;
}

// Every run of 2 to kMaxRowRun rows at the levels that take it; a first row
// without a lower row must come out as the scalar kernel's horizontal blend.
TEST(ZoomRowKernels, RunsMatchScalarForEveryPattern) {
  ForEachFixture(2802, [](const RowKernelFixture& f, const ColumnCase& c, std::mt19937& rng) {
    for (const RunCase& run : RunCasesToTry(rng)) {
      ZoomRowSources rows[kMaxRowRun];
      std::vector<std::vector<uint8_t>> expected;
      int32_t lower = 1;
      for (int32_t r = 0; r < run.count; ++r) {
        const bool same = r > 0 && ((run.shared >> (r - 1)) & 1) != 0;
        if (r > 0 && !same) ++lower;
        const double fy = r == 0 && run.horizontalFirst ? 0.0 : RandomFy(rng);
        rows[r] = {f.source(lower - 1), f.source(lower), fy, 1.0 - fy};
        expected.push_back(f.Expected(rows[r]));
      }
      for (SimdLevel level : LevelsToTest()) {
        const ZoomKernels kernels = SelectZoomKernels(level);
        if (!Takes(kernels, run)) continue;
        std::vector<std::vector<uint8_t>> outs(run.count, f.Blank());
        uint8_t* outPointers[kMaxRowRun];
        for (int32_t r = 0; r < run.count; ++r) outPointers[r] = outs[r].data();
        kernels.vectorRun(f.columns(), f.columns().vectorBegin, f.columns().vectorEnd, rows,
                          run.count, run.shared, outPointers);
        for (int32_t r = 0; r < run.count; ++r) {
          EXPECT_EQ(outs[r], expected[r])
              << Describe(level, c.width, c.crop, c.left) << ", " << run.count
              << " rows, shared " << run.shared
              << (run.horizontalFirst ? ", first horizontal" : "") << ", row " << r;
        }
      }
    }
  });
}

}  // namespace
}  // namespace jpegzoom
