// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_DYADIC_SHUFFLE_PLAN_H
#define JPEGZOOM_ZOOM_ZOOM_DYADIC_SHUFFLE_PLAN_H

#include <cstddef>
#include <cstdint>

#include "zoom/dyadic/zoom_dyadic_rows.h"

namespace jpegzoom {

// For the byte-shuffle kernel: columns [0, end) in blocks of 32 that repeat
// the first block with every source `advance` pixels (advance / 2 pairs)
// further on. Per 16-column step of the first block: the first pixel of its
// 16-byte luma window and the first pair of its U and V windows, in planes
// that hold a row's Y, U and V samples apart; the shuffles that pick each
// column's (left, right) samples out of them (the second 8 columns' from the
// same window in the high 128-bit lane); and the (left, right) weights.
struct ShuffleBlocks {
  static constexpr int32_t kColumns = 32;
  static constexpr int32_t kSteps = 2;
  int32_t end;
  int32_t advance;
  int32_t lumaBase[kSteps];
  int32_t chromaBase[kSteps];
  uint8_t lumaShuffle[kSteps][32];
  uint8_t chromaShuffle[kSteps][32];
  uint8_t lumaWeight[kSteps][32];
  uint8_t chromaWeight[kSteps][32];
};

// What the byte-shuffle kernel (BlendRowHorizontallyShuffled, AVX2) needs
// besides DyadicRows: its blocks, and planes that hold a row's Y samples
// (indexed by pixel) and U and V samples (indexed by pair) apart, of which it
// fills the pairs [firstPair, endPair).
struct ShufflePlan {
  ShuffleBlocks blocks;
  uint8_t* lumaPlane;
  uint8_t* uPlane;
  uint8_t* vPlane;
  int32_t firstPair;
  int32_t endPair;
};

// The planes' bytes for a row of `width` pixels.
std::size_t ShufflePlanBytes(int32_t width);

// The plan for `rows` (whose weights are built) and the step k, a multiple
// of 1/16, with its planes in `storage` (ShufflePlanBytes(width) bytes).
void BuildShufflePlan(ShufflePlan& plan, uint8_t* storage, const DyadicRows& rows, double k);

}  // namespace jpegzoom

#endif
