// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/scan_code_tables.h"

namespace jpegzoom {

// Derives the scan coder's look-up tables from a state whose category and Huffman tables must
// already be built; the entry for value v sits at v + 2048.
void BuildScanCodeTables(const JpegEncoderState& state, ScanCodeTables& tables) {
  for (int32_t v = -2048; v <= 2047; ++v) {
    tables.valueBits[v + 2048] = ValueBits(v, state.categoryOfValue[v]);
    tables.categoryLess16[v + 2048] = static_cast<int8_t>(state.categoryOfValue[v] - 16);
  }
  BuildSymbolCodes(state.dcLumaCodes, 12, tables.dcLuma);
  BuildSymbolCodes(state.acLumaCodes, 256, tables.acLuma);
  BuildSymbolCodes(state.dcChromaCodes, 12, tables.dcChroma);
  BuildSymbolCodes(state.acChromaCodes, 256, tables.acChroma);
}

}  // namespace jpegzoom
