// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_ENCODER_STATE_TABLES_H
#define JPEGZOOM_JPEGENC_ENCODER_STATE_TABLES_H

#include <cstdint>

#include "jpegenc/jpeg_encoder_state.h"

namespace jpegzoom {

// The state's tables built at run time, as the reference encoder and the
// tests take them; the fast encoder's are fixed at compile time.

// The divisors of both of the state's quantisation tables.
void BuildDivisorTables(JpegEncoderState& state);

// Fills categoryTable through categoryOfValue, which must already point at entry 2048.
void BuildCategoryTable(JpegEncoderState& state);

// All of the above in the encoder's order: quantisation, divisors, categories,
// then the four code tables.
void BuildQuantAndCategoryTables(JpegEncoderState& state);
void BuildAllHuffmanCodes(JpegEncoderState& state);

// Resets the state, builds every table and writes SOI up to the end of SOS in
// the encoder's order. Returns the position behind the headers.
int32_t BeginStream(JpegEncoderState& state, uint8_t* output, int32_t width, int32_t height);

}  // namespace jpegzoom

#endif
