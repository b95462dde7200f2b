#ifndef JPEGZOOM_JPEGENC_STREAM_FRAME_H
#define JPEGZOOM_JPEGENC_STREAM_FRAME_H

#include <cstdint>

#include "jpegenc/jpeg_encoder_state.h"

namespace jpegzoom {

// Flushing adds at most 2 bytes (a completed 0xFF and its stuffing), EOI 2.
inline constexpr int32_t kStreamTrailerBytes = 4;

// Resets the state, builds every table and writes SOI up to the end of SOS in
// the encoder's order. Returns the position behind the headers.
int32_t BeginStream(JpegEncoderState& state, uint8_t* output, int32_t width, int32_t height);

// Completes the pending bits and appends EOI. Returns the stream length.
int32_t EndStream(JpegEncoderState& state, uint8_t* output, int32_t position);

}  // namespace jpegzoom

#endif
