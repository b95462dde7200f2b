// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_FAST_SCAN_CODE_TABLES_H
#define JPEGZOOM_JPEGENC_FAST_SCAN_CODE_TABLES_H

#include <cstdint>

#include "jpegenc/jpeg_encoder_state.h"

namespace jpegzoom {

// Where the category of a value sits in its entry of ScanCodeTables, above
// the amplitude bits (AC amplitudes have up to 10 bits, DC ones 11), so that
// an entry fits 16 bits.
inline constexpr uint32_t kCategoryShift = 12;

// Slot s + kNegativeSlot holds symbol s for a negative value.
inline constexpr uint32_t kNegativeSlot = 1024;

// The Huffman code of every symbol of one table with room made for its
// amplitude bits: for a symbol of category s (its low four bits), the code
// shifted left by s, xor s above kCategoryShift (which the xor with a
// valueBits entry of that category takes out again), and the code length
// plus s. The negative slot serves the entries of QuantizedBlock, where a
// negative value's amplitude bits come as v - 1 in 16 bits, ones above its
// low s bits: it holds those ones in place of the category, and the xor
// takes them out.
struct SymbolCodes {
  uint32_t shiftedCode[kNegativeSlot + 256];
  uint8_t totalLength[kNegativeSlot + 256];
};

// Everything the coder looks up per value: for every value from -2048 to
// 2047 (entry 2048 being the value 0) its category above kCategoryShift and
// its amplitude bits below; the category less 16 on its own (the coder adds
// 16 times the step from the previous nonzero coefficient to get the symbol,
// and a load costs it less than taking the category out of the entry); and
// the symbol codes of each component.
struct ScanCodeTables {
  uint16_t valueBits[4096];
  int8_t categoryLess16[4096];
  SymbolCodes dcLuma;
  SymbolCodes acLuma;
  SymbolCodes dcChroma;
  SymbolCodes acChroma;
};

// The entry of valueBits for v, of the given category.
constexpr uint16_t ValueBits(int32_t v, uint32_t category) {
  const uint32_t amplitude = static_cast<uint32_t>(v + (v >> 31)) & ((uint32_t{1} << category) - 1);
  return static_cast<uint16_t>(category << kCategoryShift | amplitude);
}

// The symbol codes of a table of `count` Huffman codes.
constexpr void BuildSymbolCodes(const HuffmanCode* codes, int32_t count, SymbolCodes& symbols) {
  symbols = SymbolCodes{};
  for (int32_t symbol = 0; symbol < 256; ++symbol) {
    const uint32_t category = static_cast<uint32_t>(symbol) & 15;
    const HuffmanCode code = symbol < count ? codes[symbol] : HuffmanCode{0, 0};
    const uint32_t shifted = static_cast<uint32_t>(code.code) << category;
    const uint8_t length = static_cast<uint8_t>(code.length + category);
    symbols.shiftedCode[symbol] = shifted ^ (category << kCategoryShift);
    symbols.totalLength[symbol] = length;
    symbols.shiftedCode[kNegativeSlot + symbol] = shifted ^ ((0xFFFFu << category) & 0xFFFFu);
    symbols.totalLength[kNegativeSlot + symbol] = length;
  }
}

// The tables of the fixed Huffman tables of jpeg_tables.h, built at compile time.
extern const ScanCodeTables kScanCodeTables;

// The same built from the tables an encode put into `state`: the reference
// that kScanCodeTables is checked against.
void BuildScanCodeTables(const JpegEncoderState& state, ScanCodeTables& tables);

}  // namespace jpegzoom

#endif
