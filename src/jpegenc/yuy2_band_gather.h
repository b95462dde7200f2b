// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_FAST_YUY2_BAND_GATHER_H
#define JPEGZOOM_JPEGENC_FAST_YUY2_BAND_GATHER_H

#include <cstdint>

namespace jpegzoom {

// Gathers one band of eight YUY2 rows (a repeated last row stands for the
// rows below the frame) straight into block-ordered Y, Cb and Cr samples,
// blockColumns blocks each, chroma widened to full width; columns at or past
// width repeat the last column. This is what splitting, widening, padding and
// block ordering produce for that band, without the whole-frame planes; the
// samples of each block are in BlockSampleIndex order (quantized_block.h), the
// order the transform kernels take. Width is even.
using GatherYuy2BandFn = void (*)(const uint8_t* const rows[8], int32_t width,
                                  int32_t blockColumns, uint8_t* yBlocks, uint8_t* cbBlocks,
                                  uint8_t* crBlocks);

// Blocks from `firstBlock` on, one sample at a time; handles the right edge,
// which the vector kernels leave to it.
void GatherBlocksScalar(const uint8_t* const rows[8], int32_t width, int32_t firstBlock,
                        int32_t blockColumns, uint8_t* yBlocks, uint8_t* cbBlocks,
                        uint8_t* crBlocks);

void GatherYuy2BandPortable(const uint8_t* const rows[8], int32_t width, int32_t blockColumns,
                            uint8_t* yBlocks, uint8_t* cbBlocks, uint8_t* crBlocks);

// Whole blocks with SSE2, the partial edge block like the portable version;
// x86 only.
void GatherYuy2BandSse2(const uint8_t* const rows[8], int32_t width, int32_t blockColumns,
                        uint8_t* yBlocks, uint8_t* cbBlocks, uint8_t* crBlocks);

// Rows r and r + 4 of a block in the two lanes of a register; call only when
// the CPU has AVX2.
void GatherYuy2BandAvx2(const uint8_t* const rows[8], int32_t width, int32_t blockColumns,
                        uint8_t* yBlocks, uint8_t* cbBlocks, uint8_t* crBlocks);

// The same byte shuffles as table look-ups, a block row at a time; AArch64
// only.
void GatherYuy2BandNeon(const uint8_t* const rows[8], int32_t width, int32_t blockColumns,
                        uint8_t* yBlocks, uint8_t* cbBlocks, uint8_t* crBlocks);

}  // namespace jpegzoom

#endif
