// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/scan_code_tables.h"

#include "jpegenc/jpeg_tables.h"

namespace jpegzoom {
namespace {

// Builds the lookup tables of the scan coder at compile time: first the per-value entries, then
// the symbol codes of the four Huffman tables. Luma and chroma codes pass through the same two
// scratch arrays in turn.
constexpr ScanCodeTables MakeScanCodeTables() {
  ScanCodeTables tables{};
  for (int32_t v = -2048; v <= 2047; ++v) {
    const uint8_t category = Category(static_cast<int16_t>(v));
    // For v = -3, of category 2, the entry is 2 << 12 | (-4 & 3) = 0x2000.
    tables.valueBits[v + 2048] = ValueBits(v, category);
    tables.categoryLess16[v + 2048] = static_cast<int8_t>(category - 16);
  }
  HuffmanCode dc[12] = {};
  HuffmanCode ac[256] = {};
  BuildHuffmanCodes(dcLumaBits, dcLumaValues, dc);
  BuildSymbolCodes(dc, 12, tables.dcLuma);
  BuildHuffmanCodes(acLumaBits, acLumaValues, ac);
  BuildSymbolCodes(ac, 256, tables.acLuma);
  BuildHuffmanCodes(dcChromaBits, dcChromaValues, dc);
  BuildSymbolCodes(dc, 12, tables.dcChroma);
  // Clears the luma codes so that none can stay behind for a symbol the chroma table lacks.
  for (HuffmanCode& code : ac) code = HuffmanCode{0, 0};
  BuildHuffmanCodes(acChromaBits, acChromaValues, ac);
  BuildSymbolCodes(ac, 256, tables.acChroma);
  return tables;
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; constexpr alone would
// keep it internal.
constexpr ScanCodeTables kScanCodeTables = MakeScanCodeTables();

}  // namespace jpegzoom
