// SPDX-License-Identifier: BSD-3-Clause
#include "reference/scan_encoder.h"

#include <cstring>

#include "reference/block_coder.h"

namespace jpegzoom {

// Codes three block-ordered planes as one interleaved scan, each MCU taking the next Y, Cb and Cr
// block in turn. Every component keeps its own offset and DC predictor across MCUs, while pending
// bits stay in the state. The result is the new output position, or -1 when an MCU does not fit.
int32_t EncodeScan(JpegEncoderState& state, const uint8_t* yPlane, const uint8_t* cbPlane,
                   const uint8_t* crPlane, int32_t width, int32_t height, uint8_t* output,
                   int32_t position, int32_t capacity) {
  // An MCU covers 3 * 64 = 192 samples, so 16 x 8 planes give 384 / 192 = 2.
  const int32_t count = (3 * width * height) / 192;
  if (count == 0) return position;

  struct Component {
    const uint8_t* plane;
    const float* divisors;
    const HuffmanCode* dcCodes;
    const HuffmanCode* acCodes;
    int16_t predictor;
    int32_t offset;
  };
  Component components[3] = {
      {yPlane, state.lumaDivisors, state.dcLumaCodes, state.acLumaCodes, 0, 0},
      {cbPlane, state.chromaDivisors, state.dcChromaCodes, state.acChromaCodes, 0, 0},
      {crPlane, state.chromaDivisors, state.dcChromaCodes, state.acChromaCodes, 0, 0},
  };
  const int32_t planeSize = width * height;
  SampleBlock block;
  // Near the end of the caller's buffer an MCU is staged first, so that a
  // stream that does not fit never writes past the capacity.
  uint8_t staging[kMaxMcuBytes];
  for (int32_t mcu = 0; mcu < count; ++mcu) {
    const bool direct = capacity - position >= kMaxMcuBytes;
    uint8_t* target = direct ? output : staging;
    int32_t at = direct ? position : 0;
    for (Component& component : components) {
      if (component.offset >= planeSize) continue;
      for (int32_t k = 0; k < 64; ++k) {
        // Centres samples 0..255 on zero, giving -128..127, as baseline JPEG requires before the
        // transform.
        block[k] = static_cast<float>(component.plane[component.offset + k] - 128);
      }
      at = EncodeBlock(state, block, component.divisors, component.dcCodes, component.acCodes,
                       component.predictor, target, at);
      component.offset += 64;
    }
    if (direct) {
      position = at;
    } else {
      // Staged MCUs are written from offset 0, so at is the MCU's length in bytes here, not a
      // stream position.
      if (at > capacity - position) return -1;
      std::memcpy(output + position, staging, static_cast<std::size_t>(at));
      position += at;
    }
  }
  return position;
}

}  // namespace jpegzoom
