// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/bit_writer.h"

namespace jpegzoom {

// Packs codes into bytes from the top bit down. The next free bit (7 in an empty byte) and the
// partial byte live in the state between calls, so a code may straddle bytes.
int32_t WriteBits(JpegEncoderState& state, uint8_t* output, int32_t position, uint16_t code,
                  int32_t length) {
  for (int32_t i = length - 1; i >= 0; --i) {
    if ((code >> i) & 1) state.bitBuffer = static_cast<uint8_t>(state.bitBuffer | (1u << state.bitPosition));
    --state.bitPosition;
    if (state.bitPosition < 0) {
      output[position++] = state.bitBuffer;
      if (state.bitBuffer == 0xFF) output[position++] = 0x00;
      state.bitBuffer = 0;
      state.bitPosition = 7;
    }
  }
  return position;
}

int32_t FlushBits(JpegEncoderState& state, uint8_t* output, int32_t position) {
  if (state.bitPosition == 7) return position;
  const int32_t length = state.bitPosition + 1;
  // At bitPosition 4, five bits are free: 0x1F fills them and completes the byte.
  return WriteBits(state, output, position, static_cast<uint16_t>((1u << length) - 1), length);
}

}  // namespace jpegzoom
