// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/yuy2_band_gather.h"

#include "jpegenc/quantized_block.h"

namespace jpegzoom {

// Gathers the samples of a band one by one into 8x8 blocks, repeating each chroma pair's Cb and Cr
// for both of its pixels. The vector kernels call it for the blocks they leave over, the portable
// version for all of them.
void GatherBlocksScalar(const uint8_t* const rows[8], int32_t width, int32_t firstBlock,
                        int32_t blockColumns, uint8_t* yBlocks, uint8_t* cbBlocks,
                        uint8_t* crBlocks) {
  for (int32_t k = firstBlock; k < blockColumns; ++k) {
    for (int32_t r = 0; r < 8; ++r) {
      const uint8_t* row = rows[r];
      for (int32_t c = 0; c < 8; ++c) {
        // At width 10, block 1, column 5 is x = 13, clamped to 9: Y comes from byte 18, Cb from 17
        // and Cr from 19.
        const int32_t x = 8 * k + c < width ? 8 * k + c : width - 1;
        const int32_t pair = 4 * (x / 2);
        const int32_t at = 64 * k + BlockSampleIndex(r, c);
        yBlocks[at] = row[2 * x];
        cbBlocks[at] = row[pair + 1];
        crBlocks[at] = row[pair + 3];
      }
    }
  }
}

void GatherYuy2BandPortable(const uint8_t* const rows[8], int32_t width, int32_t blockColumns,
                            uint8_t* yBlocks, uint8_t* cbBlocks, uint8_t* crBlocks) {
  GatherBlocksScalar(rows, width, 0, blockColumns, yBlocks, cbBlocks, crBlocks);
}

}  // namespace jpegzoom
