// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_JPEG_ENCODER_STATE_H
#define JPEGZOOM_JPEGENC_JPEG_ENCODER_STATE_H

#include <cstdint>

#include "jpegenc/jpeg_tables.h"

namespace jpegzoom {

// One Huffman code, right-aligned (bit 0 is sent last); length 0 means none.
struct HuffmanCode {
  uint16_t code;
  uint8_t length;
};

// Everything one encode computes before its first block, plus the bit state.
// categoryOfValue points into the record itself, so a record cannot be
// copied or moved: a copy would point into the original.
struct JpegEncoderState {
  JpegEncoderState() = default;
  JpegEncoderState(const JpegEncoderState&) = delete;
  JpegEncoderState& operator=(const JpegEncoderState&) = delete;

  float lumaDivisors[64];
  float chromaDivisors[64];
  uint8_t lumaQuant[64];
  uint8_t chromaQuant[64];
  uint8_t categoryTable[4096];
  uint8_t* categoryOfValue;
  HuffmanCode dcLumaCodes[12];
  HuffmanCode dcChromaCodes[12];
  HuffmanCode acLumaCodes[256];
  HuffmanCode acChromaCodes[256];
  uint8_t bitBuffer;
  int8_t bitPosition;
};

// Zeroes the record and sets the bit state to "nothing pending".
void ResetEncoderState(JpegEncoderState& state);

// One entry of a quantisation table scaled by `scale` percent, clamped to 1..255.
constexpr int32_t ScaledQuantValue(int32_t standardValue, int32_t scale) {
  const int32_t v = (standardValue * scale + 50) / 100;
  return v < 1 ? 1 : v > 255 ? 255 : v;
}

// Scales a natural-order table by `scale` percent, clamps to 1..255 and
// stores it in zigzag order.
constexpr void ScaleQuantTable(const uint8_t* standardTable, int32_t scale, uint8_t* destination) {
  for (int32_t i = 0; i < 64; ++i) {
    destination[zigzagPosition[i]] = static_cast<uint8_t>(ScaledQuantValue(standardTable[i], scale));
  }
}

// Reciprocal divisors of a zigzag-order table, in natural order, that also
// remove the scaling of the AAN transform.
constexpr void BuildDivisors(const uint8_t* quant, float* divisors) {
  for (int32_t r = 0; r < 8; ++r) {
    for (int32_t c = 0; c < 8; ++c) {
      const int32_t k = 8 * r + c;
      const double q = quant[zigzagPosition[k]];
      const double d = 1.0 / (((q * aanScaleFactors[r]) * aanScaleFactors[c]) * 8.0);
      divisors[k] = static_cast<float>(d);
    }
  }
}

// Number of bits of |value| for magnitudes below 2048, else 0.
constexpr uint8_t Category(int16_t value) {
  const int32_t v = value;
  const int32_t m = v < 0 ? -v : v;
  if (m >= 2048) return 0;
  uint8_t bits = 0;
  for (int32_t rest = m; rest != 0; rest >>= 1) ++bits;
  return bits;
}

// Canonical code assignment, stored at the index of each symbol.
constexpr void BuildHuffmanCodes(const uint8_t* bits, const uint8_t* values, HuffmanCode* codes) {
  uint16_t code = 0;
  uint8_t k = 0;
  for (int32_t length = 1; length <= 16; ++length) {
    for (int32_t n = 0; n < bits[length]; ++n) {
      const uint8_t symbol = values[k];
      codes[symbol].code = code;
      codes[symbol].length = static_cast<uint8_t>(length);
      ++code;
      ++k;
    }
    code = static_cast<uint16_t>(code << 1);
  }
}

}  // namespace jpegzoom

#endif
