// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_BLOCK_CODER_H
#define JPEGZOOM_JPEGENC_BLOCK_CODER_H

#include <cstdint>

#include "jpegenc/forward_dct.h"
#include "jpegenc/jpeg_encoder_state.h"

namespace jpegzoom {

// One (run, size, value) symbol of a block's AC coefficients; (15, 0, 0) is ZRL.
struct AcRunEntry {
  uint8_t run;
  uint8_t size;
  int16_t value;
};

// Appends the run-length symbols of coefficients 1..63 to entries, up to the
// last nonzero one; `count` is advanced by one per entry.
void BuildAcRunList(const CoefficientBlock coefficients, AcRunEntry* entries, uint8_t& count);

// Transforms, quantises and Huffman-codes one block; replaces the component's
// DC predictor. Returns the new output position.
int32_t EncodeBlock(JpegEncoderState& state, SampleBlock block, const float* divisors,
                    const HuffmanCode* dcCodes, const HuffmanCode* acCodes, int16_t& dcPredictor,
                    uint8_t* output, int32_t position);

// The Huffman-coding half of EncodeBlock, for coefficients already quantised.
int32_t EncodeCoefficientBlock(JpegEncoderState& state, const CoefficientBlock coefficients,
                               const HuffmanCode* dcCodes, const HuffmanCode* acCodes,
                               int16_t& dcPredictor, uint8_t* output, int32_t position);

}  // namespace jpegzoom

#endif
