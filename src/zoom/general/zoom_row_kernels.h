// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_ROW_KERNELS_H
#define JPEGZOOM_ZOOM_ZOOM_ROW_KERNELS_H

#include <cstdint>

#include "support/target_attributes.h"
#include "zoom/zoom_columns.h"

namespace jpegzoom {

// The two source rows of one output row and its vertical weights. When fy is
// 0 the lower row carries no weight and is not read.
struct ZoomRowSources {
  const uint8_t* upper;
  const uint8_t* lower;
  double fy;
  double wy;
};

// Pixels past the last one it consults that a row kernel, the dyadic ones
// included, may read from a source row: room for loads of up to 64 bytes that
// start at a sample. Whoever fills a frame for the zoom fills this much more.
inline constexpr int32_t kZoomRowReadMargin = 32;

// Writes output columns [begin, end) of one row (bytes 2 x begin onwards of
// out). begin and end are even; the vector kernels take only the columns
// [vectorBegin, vectorEnd) of the table.
using ZoomRowKernel = void (*)(const ZoomColumns& columns, int32_t begin, int32_t end,
                               const ZoomRowSources& row, uint8_t* out);

// Writes output columns [begin, end) of `count` consecutive output rows
// (2 to the level's ZoomKernels::longestRun, at most kMaxRowRun), each of
// which has a lower source row with weight (but the first where the level's
// ZoomKernels::horizontalFirst says) and either the same source rows as the
// row before it (bit r - 1 of `shared` set for row r) or that row's lower row
// as its upper one.
inline constexpr int32_t kMaxRowRun = 8;
// The longest run of the kernels that compile a pass per pattern.
inline constexpr int32_t kPatternRowRun = 4;
using ZoomRowRunKernel = void (*)(const ZoomColumns& columns, int32_t begin, int32_t end,
                                  const ZoomRowSources* rows, int32_t count, uint32_t shared,
                                  uint8_t* const* outs);

void ZoomRowScalar(const ZoomColumns& columns, int32_t begin, int32_t end,
                   const ZoomRowSources& row, uint8_t* out);
#if defined(JPEGZOOM_X86)
void ZoomRowSse2(const ZoomColumns& columns, int32_t begin, int32_t end,
                 const ZoomRowSources& row, uint8_t* out);
void ZoomRowRunSse2(const ZoomColumns& columns, int32_t begin, int32_t end,
                    const ZoomRowSources* rows, int32_t count, uint32_t shared,
                    uint8_t* const* outs);
// Eight columns a step; vectorEnd - vectorBegin is a multiple of 8.
void ZoomRowAvx2(const ZoomColumns& columns, int32_t begin, int32_t end,
                 const ZoomRowSources& row, uint8_t* out);
void ZoomRowAvx512(const ZoomColumns& columns, int32_t begin, int32_t end,
                   const ZoomRowSources& row, uint8_t* out);
void ZoomRowRunAvx2(const ZoomColumns& columns, int32_t begin, int32_t end,
                    const ZoomRowSources* rows, int32_t count, uint32_t shared,
                    uint8_t* const* outs);
void ZoomRowRunAvx512(const ZoomColumns& columns, int32_t begin, int32_t end,
                      const ZoomRowSources* rows, int32_t count, uint32_t shared,
                      uint8_t* const* outs);
#elif defined(JPEGZOOM_ARM64)
void ZoomRowNeon(const ZoomColumns& columns, int32_t begin, int32_t end,
                 const ZoomRowSources& row, uint8_t* out);
void ZoomRowRunNeon(const ZoomColumns& columns, int32_t begin, int32_t end,
                    const ZoomRowSources* rows, int32_t count, uint32_t shared,
                    uint8_t* const* outs);
#endif

}  // namespace jpegzoom

#endif
