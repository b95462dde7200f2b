// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_STREAM_FRAME_H
#define JPEGZOOM_JPEGENC_STREAM_FRAME_H

#include <cstdint>

#include "jpegenc/jpeg_encoder_state.h"
#include "support/status.h"

namespace jpegzoom {

// The scan may fill the buffer up to the EOI marker: EndStream stages the
// completed last byte, so that a stream of exactly the capacity fits.
inline constexpr int32_t kEoiBytes = 2;

// Writes SOI up to the end of SOS with these quantisation tables (zigzag
// order). Returns the position behind the headers.
int32_t WriteStreamHeaders(const uint8_t* lumaQuant, const uint8_t* chromaQuant, uint8_t* output,
                           int32_t width, int32_t height);

// Completes the pending bits and appends EOI, and gives the stream length;
// kDoesNotFit, writing nothing at or past `capacity`, when they do not fit.
Result<int32_t> EndStream(JpegEncoderState& state, uint8_t* output, int32_t position,
                          int32_t capacity);

}  // namespace jpegzoom

#endif
