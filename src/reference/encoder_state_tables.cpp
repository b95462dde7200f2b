// SPDX-License-Identifier: BSD-3-Clause
#include "reference/encoder_state_tables.h"

#include "jpegenc/stream_frame.h"

namespace jpegzoom {

// Fills an encoder state with its quantisation, divisor, category and Huffman tables and writes
// the stream headers. The order matters: the state is reset before anything is built, and the
// divisors are derived from quantisation tables that must already be scaled, the same ones the
// headers receive.
void BuildDivisorTables(JpegEncoderState& state) {
  BuildDivisors(state.lumaQuant, state.lumaDivisors);
  BuildDivisors(state.chromaQuant, state.chromaDivisors);
}

// Category n covers the magnitudes 2^(n-1) to 2^n - 1; filling those ranges
// gives Category(v) for every v without counting bits 4096 times per encode.
void BuildCategoryTable(JpegEncoderState& state) {
  state.categoryOfValue[0] = 0;
  // -2048 is set on its own because the loop's ranges end at magnitude 2047.
  state.categoryOfValue[-2048] = Category(-2048);
  for (int32_t n = 1; n <= 11; ++n) {
    for (int32_t m = 1 << (n - 1); m < (1 << n); ++m) {
      state.categoryOfValue[m] = static_cast<uint8_t>(n);
      state.categoryOfValue[-m] = static_cast<uint8_t>(n);
    }
  }
}

void BuildQuantAndCategoryTables(JpegEncoderState& state) {
  ScaleQuantTable(standardLumaQuant, qualityScale, state.lumaQuant);
  ScaleQuantTable(standardChromaQuant, qualityScale, state.chromaQuant);
  BuildDivisorTables(state);
  // Pointing at the middle lets a signed value be the index: -2048 reaches categoryTable[0] and
  // 2047 reaches categoryTable[4095]. BuildCategoryTable writes through this pointer.
  state.categoryOfValue = state.categoryTable + 2048;
  BuildCategoryTable(state);
}

void BuildAllHuffmanCodes(JpegEncoderState& state) {
  BuildHuffmanCodes(dcLumaBits, dcLumaValues, state.dcLumaCodes);
  BuildHuffmanCodes(acLumaBits, acLumaValues, state.acLumaCodes);
  BuildHuffmanCodes(dcChromaBits, dcChromaValues, state.dcChromaCodes);
  BuildHuffmanCodes(acChromaBits, acChromaValues, state.acChromaCodes);
}

int32_t BeginStream(JpegEncoderState& state, uint8_t* output, int32_t width, int32_t height) {
  ResetEncoderState(state);
  BuildQuantAndCategoryTables(state);
  const int32_t position = WriteStreamHeaders(state.lumaQuant, state.chromaQuant, output, width, height);
  BuildAllHuffmanCodes(state);
  return position;
}

}  // namespace jpegzoom
