// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_BAND_BLOCK_FORM_H
#define JPEGZOOM_JPEGENC_BAND_BLOCK_FORM_H

#include <cstdint>

#include "jpegenc/quantized_block.h"

namespace jpegzoom {

// The entries form (BlockForm::kWithEntries) costs the transform more to
// store (about 1.7 ns a block at AVX-512, 6.5 at AVX2) and saves the coder time
// per symbol, which pays from the level's entriesFromBytesPerBlock
// (encoder_kernels.h) coded bytes a block on.

// The form for the next band (a row of MCUs) of a level that has kernels of
// both, from the bytes the band before it coded into `blocks` blocks:
// neighbouring bands are mostly alike in detail.
constexpr BlockForm BlockFormAfterBand(int64_t codedBytes, int32_t blocks, int32_t entriesFromBytesPerBlock) {
  return codedBytes >= int64_t{entriesFromBytesPerBlock} * blocks ? BlockForm::kWithEntries : BlockForm::kValues;
}

// The form of the first band, before any has been coded: the cheaper one.
inline constexpr BlockForm kFirstBandForm = BlockForm::kValues;

}  // namespace jpegzoom

#endif
