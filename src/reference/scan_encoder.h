// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_SCAN_ENCODER_H
#define JPEGZOOM_JPEGENC_SCAN_ENCODER_H

#include <cstdint>

#include "jpegenc/jpeg_encoder_state.h"
#include "jpegenc/mcu_bound.h"

namespace jpegzoom {

// Codes three block-ordered width x height planes as one interleaved scan
// (Y, Cb, Cr block per MCU). Leaves the last partial byte pending in the bit
// state and returns the position behind the last complete byte, or -1 when
// the data would reach `capacity` (nothing is written at or past it).
int32_t EncodeScan(JpegEncoderState& state, const uint8_t* yPlane, const uint8_t* cbPlane,
                   const uint8_t* crPlane, int32_t width, int32_t height, uint8_t* output,
                   int32_t position, int32_t capacity);

}  // namespace jpegzoom

#endif
