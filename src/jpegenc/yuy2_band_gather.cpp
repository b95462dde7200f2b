// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/yuy2_band_gather.h"

#include "jpegenc/quantized_block.h"

#include "support/target_attributes.h"

#if defined(JPEGZOOM_X86)
#include <emmintrin.h>
#include <immintrin.h>
#elif defined(JPEGZOOM_ARM64)
#include <arm_neon.h>
#endif

namespace jpegzoom {
namespace {

// Blocks from `firstBlock` on, one sample at a time; handles the right edge.
void GatherBlocksScalar(const uint8_t* const rows[8], int32_t width, int32_t firstBlock,
                        int32_t blockColumns, uint8_t* yBlocks, uint8_t* cbBlocks,
                        uint8_t* crBlocks) {
  for (int32_t k = firstBlock; k < blockColumns; ++k) {
    for (int32_t r = 0; r < 8; ++r) {
      const uint8_t* row = rows[r];
      for (int32_t c = 0; c < 8; ++c) {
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

#if defined(JPEGZOOM_X86)
// Four block rows, each in the low eight bytes of a vector, stored as the
// left halves of rows r to r + 3, then their right halves.
JPEGZOOM_TARGET("sse2") inline void StoreFourRows(const __m128i* rows, uint8_t* block, int32_t r) {
  const __m128i first = _mm_unpacklo_epi32(rows[0], rows[1]);  // 0L 1L 0R 1R
  const __m128i second = _mm_unpacklo_epi32(rows[2], rows[3]);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 4 * r), _mm_unpacklo_epi64(first, second));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 32 + 4 * r),
                   _mm_unpackhi_epi64(first, second));
}
#endif

}  // namespace

void GatherYuy2BandPortable(const uint8_t* const rows[8], int32_t width, int32_t blockColumns,
                            uint8_t* yBlocks, uint8_t* cbBlocks, uint8_t* crBlocks) {
  GatherBlocksScalar(rows, width, 0, blockColumns, yBlocks, cbBlocks, crBlocks);
}

#if defined(JPEGZOOM_X86)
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
#endif

#if defined(JPEGZOOM_X86)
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
#endif

#if defined(JPEGZOOM_ARM64)
// The AVX2 kernel's byte shuffles as table look-ups, a block row at a time.
void GatherYuy2BandNeon(const uint8_t* const rows[8], int32_t width, int32_t blockColumns,
                        uint8_t* yBlocks, uint8_t* cbBlocks, uint8_t* crBlocks) {
  const int32_t wholeBlocks = width / 8 < blockColumns ? width / 8 : blockColumns;
  const uint8x16_t lumaAndCb = {0, 2, 4, 6, 8, 10, 12, 14, 1, 1, 5, 5, 9, 9, 13, 13};
  const uint8x16_t crOrder = {3, 3, 7, 7, 11, 11, 15, 15, 3, 3, 7, 7, 11, 11, 15, 15};
  // Left halves of rows r to r + 3 (the low 4 bytes of each), then their right halves.
  const auto storeFourRows = [](const uint8x16_t* fourRows, uint8_t* block, int32_t r) {
    const uint32x4_t first =
        vzip1q_u32(vreinterpretq_u32_u8(fourRows[0]), vreinterpretq_u32_u8(fourRows[1]));
    const uint32x4_t second =
        vzip1q_u32(vreinterpretq_u32_u8(fourRows[2]), vreinterpretq_u32_u8(fourRows[3]));
    const uint64x2_t a = vreinterpretq_u64_u32(first), b = vreinterpretq_u64_u32(second);
    vst1q_u8(block + 4 * r, vreinterpretq_u8_u64(vzip1q_u64(a, b)));
    vst1q_u8(block + 32 + 4 * r, vreinterpretq_u8_u64(vzip2q_u64(a, b)));
  };
  for (int32_t k = 0; k < wholeBlocks; ++k) {
    for (int32_t r = 0; r < 8; r += 4) {
      uint8x16_t luma[4], cb[4], cr[4];
      for (int32_t i = 0; i < 4; ++i) {
        const uint8x16_t pixels = vld1q_u8(rows[r + i] + 16 * k);
        luma[i] = vqtbl1q_u8(pixels, lumaAndCb);
        cb[i] = vextq_u8(luma[i], luma[i], 8);
        cr[i] = vqtbl1q_u8(pixels, crOrder);
      }
      storeFourRows(luma, yBlocks + 64 * k, r);
      storeFourRows(cb, cbBlocks + 64 * k, r);
      storeFourRows(cr, crBlocks + 64 * k, r);
    }
  }
  GatherBlocksScalar(rows, width, wholeBlocks, blockColumns, yBlocks, cbBlocks, crBlocks);
}
#endif

}  // namespace jpegzoom
