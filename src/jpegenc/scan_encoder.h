#ifndef JPEGZOOM_JPEGENC_SCAN_ENCODER_H
#define JPEGZOOM_JPEGENC_SCAN_ENCODER_H

#include <cstdint>

#include "jpegenc/jpeg_encoder_state.h"

namespace jpegzoom {

// Upper bound on the bytes one MCU can add to the stream: per block at most
// 22 DC bits and 63 AC symbols of 26 bits (208 bytes), doubled by stuffing.
inline constexpr int32_t kMaxMcuBytes = 3 * 2 * 208;

// Codes three block-ordered width x height planes as one interleaved scan
// (Y, Cb, Cr block per MCU). Leaves the last partial byte pending in the bit
// state and returns the position behind the last complete byte, or -1 when
// the data would reach `capacity` (nothing is written at or past it).
int32_t EncodeScan(JpegEncoderState& state, const uint8_t* yPlane, const uint8_t* cbPlane,
                   const uint8_t* crPlane, int32_t width, int32_t height, uint8_t* output,
                   int32_t position, int32_t capacity);

}  // namespace jpegzoom

#endif
