// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/yuy2_band_gather.h"

#include "jpegenc/quantized_block.h"
#include "support/target_attributes.h"

#if defined(JPEGZOOM_X86)
#include <immintrin.h>

namespace jpegzoom {

// Rows r and r + 4 side by side in the two lanes, so that one register holds
// the left (or right) halves of all eight rows of a block.
JPEGZOOM_TARGET("avx2")
void GatherYuy2BandAvx2(const uint8_t* const rows[8], int32_t width, int32_t blockColumns,
                        uint8_t* yBlocks, uint8_t* cbBlocks, uint8_t* crBlocks) {
  const int32_t wholeBlocks = width / 8 < blockColumns ? width / 8 : blockColumns;
  // From Y0 U0 Y1 V0 ... Y7 V3 in each lane: the eight Y, then U0 U0 U1 U1 ...
  // U3 U3; and V0 V0 ... V3 V3. As words: Y left, Y right, Cb left, Cb right;
  // then Cr left, Cr right.
  const __m256i lumaAndCb = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 1, 5, 5, 9, 9, 13, 13,
                                             0, 2, 4, 6, 8, 10, 12, 14, 1, 1, 5, 5, 9, 9, 13, 13);
  const __m256i crOrder = _mm256_setr_epi8(3, 3, 7, 7, 11, 11, 15, 15, 3, 3, 7, 7, 11, 11, 15, 15,
                                           3, 3, 7, 7, 11, 11, 15, 15, 3, 3, 7, 7, 11, 11, 15, 15);
  // Rows i, i + 1 word-interleaved in `first` and i + 2, i + 3 in `second`:
  // the low words of both make the left halves, the high words the right.
  const auto storeHalves = [](__m256i first, __m256i second, uint8_t* block)
                               JPEGZOOM_TARGET("avx2") JPEGZOOM_INLINE_LAMBDA {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(block), _mm256_unpacklo_epi64(first, second));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(block + 32),
                        _mm256_unpackhi_epi64(first, second));
  };
  for (int32_t k = 0; k < wholeBlocks; ++k) {
    __m256i lumaCb[4], cr[4];
    for (int32_t i = 0; i < 4; ++i) {
      const __m256i pixels =
          _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(rows[i + 4] + 16 * k),
                              reinterpret_cast<const __m128i*>(rows[i] + 16 * k));
      lumaCb[i] = _mm256_shuffle_epi8(pixels, lumaAndCb);
      cr[i] = _mm256_shuffle_epi8(pixels, crOrder);
    }
    storeHalves(_mm256_unpacklo_epi32(lumaCb[0], lumaCb[1]),
                _mm256_unpacklo_epi32(lumaCb[2], lumaCb[3]), yBlocks + 64 * k);
    storeHalves(_mm256_unpackhi_epi32(lumaCb[0], lumaCb[1]),
                _mm256_unpackhi_epi32(lumaCb[2], lumaCb[3]), cbBlocks + 64 * k);
    storeHalves(_mm256_unpacklo_epi32(cr[0], cr[1]), _mm256_unpacklo_epi32(cr[2], cr[3]),
                crBlocks + 64 * k);
  }
  GatherBlocksScalar(rows, width, wholeBlocks, blockColumns, yBlocks, cbBlocks, crBlocks);
}

}  // namespace jpegzoom

#endif
