// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_BIT_STRING_H
#define JPEGZOOM_TESTS_BIT_STRING_H

#include <cstdint>
#include <string>

#include "jpegenc/jpeg_encoder_state.h"

namespace jpegzoom {

// The bits written so far as '0'/'1': the output bytes with stuffed 0x00
// removed, then the bits still pending in the state.
inline std::string WrittenBits(const uint8_t* output, int32_t length,
                               const JpegEncoderState& state) {
  std::string bits;
  for (int32_t i = 0; i < length; ++i) {
    for (int b = 7; b >= 0; --b) bits += ((output[i] >> b) & 1) ? '1' : '0';
    if (output[i] == 0xFF && i + 1 < length && output[i + 1] == 0x00) ++i;
  }
  for (int b = 7; b > state.bitPosition; --b) bits += ((state.bitBuffer >> b) & 1) ? '1' : '0';
  return bits;
}

inline std::string BitsOf(const HuffmanCode& code) {
  std::string s;
  for (int i = code.length - 1; i >= 0; --i) s += ((code.code >> i) & 1) ? '1' : '0';
  return s;
}

}  // namespace jpegzoom

#endif
