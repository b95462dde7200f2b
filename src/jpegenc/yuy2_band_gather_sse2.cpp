// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/yuy2_band_gather.h"

#include "jpegenc/quantized_block.h"
#include "support/target_attributes.h"

#if defined(JPEGZOOM_X86)
#include <emmintrin.h>

namespace jpegzoom {
namespace {

// Four block rows, each in the low eight bytes of a vector, stored as the
// left halves of rows r to r + 3, then their right halves.
JPEGZOOM_TARGET("sse2") inline void StoreFourRows(const __m128i* rows, uint8_t* block, int32_t r) {
  const __m128i first = _mm_unpacklo_epi32(rows[0], rows[1]);  // 0L 1L 0R 1R
  const __m128i second = _mm_unpacklo_epi32(rows[2], rows[3]);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 4 * r), _mm_unpacklo_epi64(first, second));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 32 + 4 * r),
                   _mm_unpackhi_epi64(first, second));
}

}  // namespace

JPEGZOOM_TARGET("sse2")
void GatherYuy2BandSse2(const uint8_t* const rows[8], int32_t width, int32_t blockColumns,
                        uint8_t* yBlocks, uint8_t* cbBlocks, uint8_t* crBlocks) {
  const int32_t wholeBlocks = width / 8 < blockColumns ? width / 8 : blockColumns;
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  const __m128i lowWords = _mm_set1_epi32(0x0000FFFF);
  for (int32_t k = 0; k < wholeBlocks; ++k) {
    for (int32_t r = 0; r < 8; r += 4) {
      __m128i luma[4], cb[4], cr[4];
      for (int32_t i = 0; i < 4; ++i) {
        // 16 bytes Y0 U0 Y1 V0 ... Y7 V3 hold the block row of all three components.
        const __m128i pixels =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r + i] + 16 * k));
        luma[i] = _mm_packus_epi16(_mm_and_si128(pixels, lowBytes), _mm_setzero_si128());
        const __m128i chroma = _mm_srli_epi16(pixels, 8);  // U0 V0 U1 V1 ... as words
        const __m128i u = _mm_and_si128(chroma, lowWords);
        const __m128i v = _mm_srli_epi32(chroma, 16);
        cb[i] = _mm_packus_epi16(_mm_or_si128(u, _mm_slli_epi32(u, 16)),
                                 _mm_or_si128(v, _mm_slli_epi32(v, 16)));
        cr[i] = _mm_srli_si128(cb[i], 8);
      }
      StoreFourRows(luma, yBlocks + 64 * k, r);
      StoreFourRows(cb, cbBlocks + 64 * k, r);
      StoreFourRows(cr, crBlocks + 64 * k, r);
    }
  }
  GatherBlocksScalar(rows, width, wholeBlocks, blockColumns, yBlocks, cbBlocks, crBlocks);
}

}  // namespace jpegzoom

#endif
