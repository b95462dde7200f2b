// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_KERNELS_KERNEL_TABLE_H
#define JPEGZOOM_KERNELS_KERNEL_TABLE_H

#include <cstdint>

#include "decode/pack_kernels.h"
#include "jpegenc/encoder_kernels.h"
#include "support/cpu_features.h"
#include "support/target_attributes.h"
#include "zoom/zoom_kernels.h"
#include "zoom_api.h"

namespace jpegzoom {

// Every kernel of one instruction-set level, and the level's ZOOM_SIMD_ flag.
struct KernelTable {
  SimdLevel level;
  int32_t infoFlag;
  ZoomKernels zoom;
  EncoderKernels encoder;
  PackKernels pack;
};

// The one place that pairs levels with kernels: the levels of this build,
// lowest first. A level without a kernel of its own for a stage takes one of
// a lower level that its CPUs also run.
inline constexpr KernelTable kKernelTables[] = {
    {SimdLevel::kPortable, ZOOM_SIMD_PORTABLE,
     {ZoomRowScalar, {BlendRowHorizontallyScalar, BlendRowsVerticallyScalar}, nullptr, 1, false},
     {GatherYuy2BandPortable, DctQuantizeBlocksPortable, DctQuantizeBlocksPortable, BlockForm::kValues, nullptr,
      nullptr, 0, PutStuffedPortable},
     {InterleaveRowPortable, FillBlackPixelsScalar}},
#if defined(JPEGZOOM_X86)
    {SimdLevel::kSse2, ZOOM_SIMD_SSE2,
     {ZoomRowSse2, {BlendRowHorizontallySse2, BlendRowsVerticallySse2}, ZoomRowRunSse2, kPatternRowRun, false},
     {GatherYuy2BandSse2, DctQuantizeBlocksSse2, DctQuantizeWidenedBlocksSse2, BlockForm::kValues, nullptr,
      nullptr, 0, PutStuffedSse2},
     {InterleaveRowSse2, FillBlackPixelsSse2}},
    {SimdLevel::kAvx2, ZOOM_SIMD_AVX2,
     {ZoomRowAvx2, {BlendRowHorizontallyShuffled, BlendRowsVerticallyAvx2, true}, ZoomRowRunAvx2, kPatternRowRun, false},
     {GatherYuy2BandAvx2, DctQuantizeBlocksAvx2<BlockForm::kWithEntries>,
      DctQuantizeWidenedBlocksAvx2<BlockForm::kWithEntries>, BlockForm::kWithEntries,
      DctQuantizeBlocksAvx2<BlockForm::kValues>, DctQuantizeWidenedBlocksAvx2<BlockForm::kValues>, 16,
      PutStuffedAvx2},
     {InterleaveRowSse2, FillBlackPixelsSse2}},
    {SimdLevel::kAvx512, ZOOM_SIMD_AVX512,
     {ZoomRowAvx512, {BlendRowHorizontallyShuffled, BlendRowsVerticallyAvx2, true},
      ZoomRowRunAvx512, kMaxRowRun, true},
     {GatherYuy2BandAvx2, DctQuantizeBlocksAvx512<BlockForm::kWithEntries>,
      DctQuantizeWidenedBlocksAvx512<BlockForm::kWithEntries>, BlockForm::kWithEntries,
      DctQuantizeBlocksAvx512<BlockForm::kValues>, DctQuantizeWidenedBlocksAvx512<BlockForm::kValues>, 6,
      PutStuffedAvx512},
     {InterleaveRowSse2, FillBlackPixelsSse2}},
#elif defined(JPEGZOOM_ARM64)
    {SimdLevel::kNeon, ZOOM_SIMD_NEON,
     {ZoomRowNeon, {BlendRowHorizontallyNeon, BlendRowsVerticallyNeon}, ZoomRowRunNeon, kPatternRowRun, false},
     {GatherYuy2BandNeon, DctQuantizeBlocksNeon, DctQuantizeWidenedBlocksNeon, BlockForm::kValues, nullptr,
      nullptr, 0, PutStuffedPortable},
     {InterleaveRowNeon, FillBlackPixelsNeon}},
#endif
};

// The entry of `level`; the portable one for a level this build has no
// kernels for.
constexpr const KernelTable& KernelTableFor(SimdLevel level) {
  for (const KernelTable& table : kKernelTables) {
    if (table.level == level) return table;
  }
  return kKernelTables[0];
}

}  // namespace jpegzoom

#endif
