// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/forward_dct.h"
#include "jpegenc/quantized_block.h"

namespace jpegzoom {

// Transforms and quantises blocks one at a time in scalar code, each from 64 consecutive bytes,
// with one divisor table for all.
void DctQuantizeBlocksPortable(const uint8_t* samples, int32_t count, const float* divisors,
                               QuantizedBlock* blocks) {
  for (int32_t b = 0; b < count; ++b) {
    const uint8_t* in = samples + 64 * b;
    SampleBlock block;
    // The left four columns' 32 bytes precede the right's: k = 13 (row 1, column 5) reads byte 37.
    for (int k = 0; k < 64; ++k) block[k] = static_cast<float>(in[BlockSampleIndex(k / 8, k % 8)] - 128);
    ForwardDctFloat(block);
    CoefficientBlock zigzag;
    QuantizeBlock(block, divisors, zigzag);
    ToQuantizedBlock(zigzag, BlockForm::kValues, blocks[b]);
  }
}

}  // namespace jpegzoom
