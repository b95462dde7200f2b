// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_STREAM_BOUND_H
#define JPEGZOOM_JPEGENC_STREAM_BOUND_H

#include <cstdint>

namespace jpegzoom {

enum class BlockKind { kLuma, kChroma };

// The largest magnitude a quantised coefficient can take at zigzag position k
// (1..63) of a block, whatever its samples; for k = 0 the largest magnitude
// of a DC difference between two blocks.
int32_t CoefficientLimit(BlockKind kind, int32_t k);

// The most bits one block can be coded in.
int32_t WorstBlockBits(BlockKind kind);

// The most bytes EncodePlanar422ToJpeg can write for a width x height image
// (sizes up to 65535, padded to whole blocks).
int64_t MaxStreamBytes(int32_t width, int32_t height);

}  // namespace jpegzoom

#endif
