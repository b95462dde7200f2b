// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/yuy2_band_gather.h"

#include "jpegenc/quantized_block.h"
#include "support/target_attributes.h"

#if defined(JPEGZOOM_ARM64)
#include <arm_neon.h>

namespace jpegzoom {

// The AVX2 kernel's byte shuffles as table look-ups, a block row at a time.
void GatherYuy2BandNeon(const uint8_t* const rows[8], int32_t width, int32_t blockColumns,
                        uint8_t* yBlocks, uint8_t* cbBlocks, uint8_t* crBlocks) {
  // Only blocks with all eight columns inside the frame, so that each 16-byte load stays within
  // the row's pixels: width 20 gives 2, and a third block goes to the scalar code.
  const int32_t wholeBlocks = width / 8 < blockColumns ? width / 8 : blockColumns;
  // The low eight bytes become Y0 to Y7, the high eight each Cb twice.
  const uint8x16_t lumaAndCb = {0, 2, 4, 6, 8, 10, 12, 14, 1, 1, 5, 5, 9, 9, 13, 13};
  // Only the low half is stored; the upper repeats it.
  const uint8x16_t crOrder = {3, 3, 7, 7, 11, 11, 15, 15, 3, 3, 7, 7, 11, 11, 15, 15};
  // Left halves of rows r to r + 3 (the low 4 bytes of each), then their right halves.
  const auto storeFourRows = [](const uint8x16_t* fourRows, uint8_t* block, int32_t r) {
    // Words of row 0 and row 1 alternate: left 0, left 1, right 0, right 1.
    const uint32x4_t first =
        vzip1q_u32(vreinterpretq_u32_u8(fourRows[0]), vreinterpretq_u32_u8(fourRows[1]));
    const uint32x4_t second =
        vzip1q_u32(vreinterpretq_u32_u8(fourRows[2]), vreinterpretq_u32_u8(fourRows[3]));
    const uint64x2_t a = vreinterpretq_u64_u32(first), b = vreinterpretq_u64_u32(second);
    // The low doublewords join the four left halves, the high ones the right. Rows 4 to 7 land at
    // bytes 16 and 48 of the block.
    vst1q_u8(block + 4 * r, vreinterpretq_u8_u64(vzip1q_u64(a, b)));
    vst1q_u8(block + 32 + 4 * r, vreinterpretq_u8_u64(vzip2q_u64(a, b)));
  };
  for (int32_t k = 0; k < wholeBlocks; ++k) {
    for (int32_t r = 0; r < 8; r += 4) {
      uint8x16_t luma[4], cb[4], cr[4];
      for (int32_t i = 0; i < 4; ++i) {
        const uint8x16_t pixels = vld1q_u8(rows[r + i] + 16 * k);
        luma[i] = vqtbl1q_u8(pixels, lumaAndCb);
        // Swaps the halves to bring Cb into the low eight bytes, the only ones storeFourRows
        // reads.
        cb[i] = vextq_u8(luma[i], luma[i], 8);
        cr[i] = vqtbl1q_u8(pixels, crOrder);
      }
      storeFourRows(luma, yBlocks + 64 * k, r);
      storeFourRows(cb, cbBlocks + 64 * k, r);
      storeFourRows(cr, crBlocks + 64 * k, r);
    }
  }
  // Does nothing when the whole blocks already cover blockColumns.
  GatherBlocksScalar(rows, width, wholeBlocks, blockColumns, yBlocks, cbBlocks, crBlocks);
}

}  // namespace jpegzoom

#endif
