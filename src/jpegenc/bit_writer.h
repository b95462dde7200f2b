// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_BIT_WRITER_H
#define JPEGZOOM_JPEGENC_BIT_WRITER_H

#include <cstdint>

#include "jpegenc/jpeg_encoder_state.h"

namespace jpegzoom {

// Appends the low `length` bits of `code` (0 to 16), most significant first,
// stuffing a 0x00 after every 0xFF byte. Returns the new output position.
int32_t WriteBits(JpegEncoderState& state, uint8_t* output, int32_t position, uint16_t code,
                  int32_t length);

// Completes a partly filled byte with 1-bits and writes it.
int32_t FlushBits(JpegEncoderState& state, uint8_t* output, int32_t position);

}  // namespace jpegzoom

#endif
