// SPDX-License-Identifier: BSD-3-Clause
#include "reference/block_coder.h"

#include "jpegenc/bit_writer.h"

namespace jpegzoom {
namespace {

// Codes one 8 x 8 block as Huffman bits: the DC coefficient as its difference from the predictor,
// then the AC coefficients as run-length symbols up to the last nonzero one. Blocks given as
// samples are transformed and quantised first and then take the same coefficient path. Pending
// bits live in the state and the predictor with the caller, so blocks have to be coded in stream
// order.
int32_t LastNonzeroAc(const CoefficientBlock coefficients) {
  for (int32_t k = 63; k >= 1; --k) {
    if (coefficients[k] != 0) return k;
  }
  return 0;
}

// v itself when positive, v + 2^n - 1 when negative; WriteBits keeps the low n bits.
uint16_t AmplitudeBits(int16_t value, int32_t category) {
  if (value >= 0) return static_cast<uint16_t>(value);
  // For value -5 in category 3 this is -5 + 8 - 1 = 2, written as 010.
  return static_cast<uint16_t>(value + (1 << category) - 1);
}

int32_t WriteCode(JpegEncoderState& state, uint8_t* output, int32_t position,
                  const HuffmanCode& code) {
  return WriteBits(state, output, position, code.code, code.length);
}

}  // namespace

void BuildAcRunList(const CoefficientBlock coefficients, AcRunEntry* entries, uint8_t& count) {
  const int32_t last = LastNonzeroAc(coefficients);
  if (last == 0) return;
  uint8_t run = 0;
  for (int32_t k = 1; k <= last; ++k) {
    const int16_t value = coefficients[k];
    // A zero met at run 15 closes an entry for 16 zeros, itself included. Twenty zeros before a 3
    // give (15, 0, 0) and (4, 2, 3).
    if (value != 0 || run == 15) {
      entries[count++] = AcRunEntry{run, Category(value), value};
      run = 0;
    } else {
      ++run;
    }
  }
}

int32_t EncodeBlock(JpegEncoderState& state, SampleBlock block, const float* divisors,
                    const HuffmanCode* dcCodes, const HuffmanCode* acCodes, int16_t& dcPredictor,
                    uint8_t* output, int32_t position) {
  CoefficientBlock coefficients;
  ForwardDctFloat(block);
  QuantizeBlock(block, divisors, coefficients);
  return EncodeCoefficientBlock(state, coefficients, dcCodes, acCodes, dcPredictor, output,
                                position);
}

int32_t EncodeCoefficientBlock(JpegEncoderState& state, const CoefficientBlock coefficients,
                               const HuffmanCode* dcCodes, const HuffmanCode* acCodes,
                               int16_t& dcPredictor, uint8_t* output, int32_t position) {
  const int16_t diff = static_cast<int16_t>(coefficients[0] - dcPredictor);
  dcPredictor = coefficients[0];
  if (diff == 0) {
    position = WriteCode(state, output, position, dcCodes[0]);
  } else {
    const uint8_t n = state.categoryOfValue[diff];
    position = WriteCode(state, output, position, dcCodes[n]);
    position = WriteBits(state, output, position, AmplitudeBits(diff, n), n);
  }

  const int32_t last = LastNonzeroAc(coefficients);
  if (last == 0) return WriteCode(state, output, position, acCodes[0]);

  // Each entry uses up at least one of coefficients 1 to 63, so 63 entries are enough.
  AcRunEntry entries[63];
  uint8_t count = 0;
  BuildAcRunList(coefficients, entries, count);
  for (uint8_t e = 0; e < count; ++e) {
    const AcRunEntry& entry = entries[e];
    if (entry.size == 0) {
      // Codes are indexed by run * 16 + size, so 15 * 16 + 0 = 240 is ZRL.
      position = WriteCode(state, output, position, acCodes[240]);
    } else {
      position = WriteCode(state, output, position, acCodes[entry.run * 16 + entry.size]);
      position = WriteBits(state, output, position, AmplitudeBits(entry.value, entry.size),
                           entry.size);
    }
  }
  // Index 0 is the end-of-block code; a block whose coefficient 63 is nonzero is already complete
  // and gets none.
  if (last < 63) position = WriteCode(state, output, position, acCodes[0]);
  return position;
}

}  // namespace jpegzoom
