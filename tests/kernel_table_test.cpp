// SPDX-License-Identifier: BSD-3-Clause
// Which kernels each level of this build runs: a level handed a kernel of a
// higher instruction set passes every test on a CPU that has that set, so the
// pairing is checked here, against a list written out independently of the
// table, for every level of the build's architecture.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "kernels/kernel_table.h"
#include "support/cpu_features.h"

namespace jpegzoom {
namespace {

struct ExpectedKernels {
  SimdLevel level;
  int32_t infoFlag;
  ZoomRowKernel zoomRow;
  DyadicHorizontalKernel dyadicHorizontal;
  DyadicVerticalKernel dyadicVertical;
  bool dyadicShufflePlan;
  ZoomRowRunKernel zoomRowRun;
  GatherYuy2BandFn gather;
  DctQuantizeBlocksFn dct;
  DctQuantizeBlocksFn dctWidened;
  DctQuantizeBlocksFn dctValues;  // where dct stores the entries
  DctQuantizeBlocksFn dctWidenedValues;
  InterleaveRowKernel interleave;
  FillBlackKernel fillBlack;
  PutStuffedFn putStuffed;
};

const std::vector<ExpectedKernels>& Expected() {
  static const std::vector<ExpectedKernels> expected = {
      {SimdLevel::kPortable, ZOOM_SIMD_PORTABLE, ZoomRowScalar, BlendRowHorizontallyScalar,
       BlendRowsVerticallyScalar, false, nullptr, GatherYuy2BandPortable, DctQuantizeBlocksPortable,
       DctQuantizeBlocksPortable, nullptr, nullptr, InterleaveRowPortable, FillBlackPixelsScalar,
       PutStuffedPortable},
#if defined(JPEGZOOM_X86)
      {SimdLevel::kSse2, ZOOM_SIMD_SSE2, ZoomRowSse2, BlendRowHorizontallySse2,
       BlendRowsVerticallySse2, false, ZoomRowRunSse2, GatherYuy2BandSse2, DctQuantizeBlocksSse2,
       DctQuantizeWidenedBlocksSse2, nullptr, nullptr, InterleaveRowSse2, FillBlackPixelsSse2,
       PutStuffedSse2},
      {SimdLevel::kAvx2, ZOOM_SIMD_AVX2, ZoomRowAvx2, BlendRowHorizontallyShuffled,
       BlendRowsVerticallyAvx2, true, ZoomRowRunAvx2, GatherYuy2BandAvx2,
       DctQuantizeBlocksAvx2<BlockForm::kWithEntries>, DctQuantizeWidenedBlocksAvx2<BlockForm::kWithEntries>,
       DctQuantizeBlocksAvx2<BlockForm::kValues>,
       DctQuantizeWidenedBlocksAvx2<BlockForm::kValues>, InterleaveRowSse2, FillBlackPixelsSse2,
       PutStuffedAvx2},
      {SimdLevel::kAvx512, ZOOM_SIMD_AVX512, ZoomRowAvx512, BlendRowHorizontallyShuffled,
       BlendRowsVerticallyAvx2, true, ZoomRowRunAvx512, GatherYuy2BandAvx2,
       DctQuantizeBlocksAvx512<BlockForm::kWithEntries>, DctQuantizeWidenedBlocksAvx512<BlockForm::kWithEntries>,
       DctQuantizeBlocksAvx512<BlockForm::kValues>,
       DctQuantizeWidenedBlocksAvx512<BlockForm::kValues>, InterleaveRowSse2, FillBlackPixelsSse2,
       PutStuffedAvx512},
#elif defined(JPEGZOOM_ARM64)
      {SimdLevel::kNeon, ZOOM_SIMD_NEON, ZoomRowNeon, BlendRowHorizontallyNeon,
       BlendRowsVerticallyNeon, false, ZoomRowRunNeon, GatherYuy2BandNeon, DctQuantizeBlocksNeon,
       DctQuantizeWidenedBlocksNeon, nullptr, nullptr, InterleaveRowNeon, FillBlackPixelsNeon,
       PutStuffedPortable},
#endif
  };
  return expected;
}

TEST(KernelTable, HoldsTheLevelsOfTheBuildsArchitecture) {
  std::vector<SimdLevel> levels;
  for (const KernelTable& table : kKernelTables) levels.push_back(table.level);
  std::vector<SimdLevel> expected;
  for (const ExpectedKernels& e : Expected()) expected.push_back(e.level);
  EXPECT_EQ(levels, expected);
}

TEST(KernelTable, EachLevelRunsItsOwnKernels) {
  for (const ExpectedKernels& e : Expected()) {
    SCOPED_TRACE(SimdLevelName(e.level));
    const KernelTable& table = KernelTableFor(e.level);
    EXPECT_EQ(table.level, e.level);
    EXPECT_EQ(table.infoFlag, e.infoFlag);
    const ZoomKernels zoom = SelectZoomKernels(e.level);
    EXPECT_EQ(zoom.vectorRow, e.zoomRow);
    EXPECT_EQ(zoom.dyadic.horizontal, e.dyadicHorizontal);
    EXPECT_EQ(zoom.dyadic.vertical, e.dyadicVertical);
    EXPECT_EQ(zoom.dyadic.shufflePlan, e.dyadicShufflePlan);
    EXPECT_EQ(zoom.vectorRun, e.zoomRowRun);
    const EncoderKernels encoder = SelectEncoderKernels(e.level);
    EXPECT_EQ(encoder.gatherBand, e.gather);
    EXPECT_EQ(encoder.dctQuantize, e.dct);
    EXPECT_EQ(encoder.dctQuantizeWidened, e.dctWidened);
    EXPECT_EQ(encoder.dctQuantizeValues, e.dctValues);
    EXPECT_EQ(encoder.dctQuantizeWidenedValues, e.dctWidenedValues);
    // A level of both forms says from which density the entries pay.
    EXPECT_EQ(encoder.entriesFromBytesPerBlock > 0, e.dctValues != nullptr);
    EXPECT_EQ(encoder.putStuffed, e.putStuffed);
    const PackKernels pack = SelectPackKernels(e.level);
    EXPECT_EQ(pack.interleaveRow, e.interleave);
    EXPECT_EQ(pack.fillBlack, e.fillBlack);
  }
}

// A level of another architecture, which no CPU of this build reports, runs
// the portable code rather than kernels it cannot execute.
TEST(KernelTable, ForeignLevelsRunThePortableKernels) {
  const SimdLevel foreign = CpuSimdLevel().arch == SimdArch::kArm64 ? SimdLevel::kAvx2
                                                                     : SimdLevel::kNeon;
  EXPECT_EQ(KernelTableFor(foreign).level, SimdLevel::kPortable);
  EXPECT_EQ(SelectZoomKernels(foreign).vectorRow, ZoomRowScalar);
}

// The table is in rank order within one architecture, and every level can
// be asked for by its name on a CPU that has it.
TEST(KernelTable, LevelsAreOrderedAndNamed) {
  for (std::size_t i = 0; i < std::size(kKernelTables); ++i) {
    const SimdLevel level = kKernelTables[i].level;
    SCOPED_TRACE(SimdLevelName(level));
    EXPECT_EQ(LimitSimdLevel(kKernelTables[std::size(kKernelTables) - 1].level,
                             SimdLevelName(level)),
              level);
    if (i > 0) {
      EXPECT_TRUE(RunsOn(kKernelTables[i - 1].level, level));
      EXPECT_FALSE(RunsOn(level, kKernelTables[i - 1].level));
    }
  }
}

}  // namespace
}  // namespace jpegzoom
