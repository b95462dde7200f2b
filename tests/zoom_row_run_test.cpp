// SPDX-License-Identifier: BSD-3-Clause
// The general zoom's vector row kernels against the scalar one, row by row:
// every run length and sharing pattern, single rows with and without a lower
// row, on noise, for steps just below 1 (zooms just above 1x), the slider's
// steps, odd window widths, windows at the frame's right edge and steps
// above 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "simd_levels.h"
#include "support/cpu_features.h"
#include "zoom/general/zoom_row_kernels.h"
#include "zoom/zoom_columns.h"
#include "zoom/zoom_kernels.h"

namespace jpegzoom {
namespace {

struct Columns {
  Columns(int32_t width, double k, int32_t leftEven)
      : storage(ZoomColumnsBytes(width) / sizeof(double) + 1),
        table(BuildZoomColumns(reinterpret_cast<uint8_t*>(storage.data()), width, k, leftEven)) {}
  std::vector<double> storage;
  ZoomColumns table;
};

// Source rows of noise, each followed by the read margin the kernels may use.
std::vector<std::vector<uint8_t>> NoiseRows(int32_t width, int32_t count, std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::vector<uint8_t>> rows(count);
  for (auto& row : rows) {
    row.resize(2 * static_cast<std::size_t>(width + kZoomRowReadMargin));
    for (uint8_t& b : row) b = static_cast<uint8_t>(byte(rng));
  }
  return rows;
}

// A weight as the zoom forms them: the fraction of a multiple of the step.
double RowFraction(std::mt19937& rng) {
  const double sy = std::uniform_real_distribution<double>(0.0, 500.0)(rng);
  const double fy = sy - static_cast<int32_t>(sy);
  return fy == 0.0 ? 0.5 : fy;
}

std::vector<uint8_t> ScalarRow(const ZoomColumns& c, const ZoomRowSources& row) {
  std::vector<uint8_t> out(2 * static_cast<std::size_t>(c.width));
  ZoomRowScalar(c, 0, c.width, row, out.data());
  return out;
}

// Only the vector columns are compared: the writer gives the edges to the
// scalar kernel.
bool SameVectorColumns(const ZoomColumns& c, const std::vector<uint8_t>& a,
                       const std::vector<uint8_t>& b) {
  return std::equal(a.begin() + 2 * c.vectorBegin, a.begin() + 2 * c.vectorEnd,
                    b.begin() + 2 * c.vectorBegin);
}

struct Step {
  int32_t width;
  int32_t crop;
  int32_t left;
};

// Crops just below the width, the slider's steps, odd crops, crops at the
// right edge, and crops wider than the frame (steps above 1).
const Step kSteps[] = {
    {1922, 1920, 0}, {1922, 1918, 2},  {1920, 1745, 0},  {1920, 1536, 174}, {1920, 1280, 640},
    {1920, 1129, 0}, {1920, 962, 958}, {1920, 581, 1339}, {638, 637, 1},     {638, 319, 318},
    {102, 101, 0},   {102, 35, 67},    {98, 97, 1},      {98, 140, 0},      {640, 700, 0}};

std::string Describe(SimdLevel level, const Step& s) {
  return std::string("level ") + SimdLevelName(level) + ", width " + std::to_string(s.width) +
         ", crop " + std::to_string(s.crop) + " at " + std::to_string(s.left);
}

TEST(ZoomRowRun, EveryPatternMatchesScalarRows) {
  std::mt19937 rng(20270103);
  for (SimdLevel level : LevelsToTest()) {
    const ZoomKernels kernels = SelectZoomKernels(level);
    if (kernels.vectorRun == nullptr) continue;
    for (const Step& s : kSteps) {
      const Columns columns(s.width, static_cast<double>(s.crop) / s.width, s.left & ~1);
      const ZoomColumns& c = columns.table;
      const auto sources = NoiseRows(s.width, kMaxRowRun + 1, rng);
      for (int32_t count = 2; count <= kMaxRowRun; ++count) {
        for (uint32_t shared = 0; shared < (1u << (count - 1)); ++shared) {
          ZoomRowSources rows[kMaxRowRun];
          std::vector<std::vector<uint8_t>> outs(count);
          uint8_t* outPointers[kMaxRowRun];
          int32_t upper = 0;
          for (int32_t r = 0; r < count; ++r) {
            if (r > 0 && ((shared >> (r - 1)) & 1) == 0) ++upper;
            const double fy = RowFraction(rng);
            rows[r] = {sources[upper].data(), sources[upper + 1].data(), fy, 1.0 - fy};
            outs[r].assign(2 * static_cast<std::size_t>(s.width), 0);
            outPointers[r] = outs[r].data();
          }
          kernels.vectorRun(c, c.vectorBegin, c.vectorEnd, rows, count, shared, outPointers);
          for (int32_t r = 0; r < count; ++r) {
            EXPECT_TRUE(SameVectorColumns(c, outs[r], ScalarRow(c, rows[r])))
                << Describe(level, s) << ", " << count << " rows, pattern " << shared << ", row "
                << r;
          }
        }
      }
    }
  }
}

TEST(ZoomRowRun, SingleRowsMatchScalar) {
  std::mt19937 rng(20270104);
  for (SimdLevel level : LevelsToTest()) {
    const ZoomKernels kernels = SelectZoomKernels(level);
    for (const Step& s : kSteps) {
      const Columns columns(s.width, static_cast<double>(s.crop) / s.width, s.left & ~1);
      const ZoomColumns& c = columns.table;
      const auto sources = NoiseRows(s.width, 2, rng);
      for (const bool vertical : {true, false}) {
        const double fy = vertical ? RowFraction(rng) : 0.0;
        const ZoomRowSources row{sources[0].data(), sources[vertical ? 1 : 0].data(), fy,
                                 1.0 - fy};
        std::vector<uint8_t> out(2 * static_cast<std::size_t>(s.width), 0);
        kernels.vectorRow(c, c.vectorBegin, c.vectorEnd, row, out.data());
        EXPECT_TRUE(SameVectorColumns(c, out, ScalarRow(c, row)))
            << Describe(level, s) << (vertical ? ", vertical" : ", horizontal");
      }
    }
  }
}

}  // namespace
}  // namespace jpegzoom
