// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_DECODE_PACK_KERNELS_H
#define JPEGZOOM_DECODE_PACK_KERNELS_H

#include <cstdint>

#include "support/cpu_features.h"
#include "support/target_attributes.h"

namespace jpegzoom {

// Pixels [0, columns) of a frame row from Y, U and V rows (a null u stands
// for neutral chroma), and pixels [begin, end) of a row made black.
using InterleaveRowKernel = void (*)(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                     int32_t columns, uint8_t* out);
using FillBlackKernel = void (*)(uint8_t* row, int32_t begin, int32_t end);

// The packing's kernels of one instruction-set level.
struct PackKernels {
  InterleaveRowKernel interleaveRow;
  FillBlackKernel fillBlack;
};

// The chroma of a black pixel, and of the rows of a grey picture.
inline constexpr uint8_t kNeutralChroma = 0x80;

// The kernels of `level` (at most CpuSimdLevel()), as the kernel table
// (kernels/kernel_table.h) pairs them.
PackKernels SelectPackKernels(SimdLevel level);

// Pixels [begin, columns) of the same, one at a time: the tail that the
// vector kernels leave.
void InterleaveRowScalar(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t begin,
                         int32_t columns, uint8_t* out);

void InterleaveRowPortable(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t columns,
                           uint8_t* out);
void FillBlackPixelsScalar(uint8_t* row, int32_t begin, int32_t end);
#if defined(JPEGZOOM_X86)
void InterleaveRowSse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t columns,
                       uint8_t* out);
void FillBlackPixelsSse2(uint8_t* row, int32_t begin, int32_t end);
#elif defined(JPEGZOOM_ARM64)
void InterleaveRowNeon(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t columns,
                       uint8_t* out);
void FillBlackPixelsNeon(uint8_t* row, int32_t begin, int32_t end);
#endif

}  // namespace jpegzoom

#endif
