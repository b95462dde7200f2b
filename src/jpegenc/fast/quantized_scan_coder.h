#ifndef JPEGZOOM_JPEGENC_FAST_QUANTIZED_SCAN_CODER_H
#define JPEGZOOM_JPEGENC_FAST_QUANTIZED_SCAN_CODER_H

#include <cstdint>

#include "jpegenc/fast/quantized_block.h"
#include "jpegenc/jpeg_encoder_state.h"

namespace jpegzoom {

// Where the category of a value sits in its entry of ScanCodeTables, above
// the amplitude bits.
inline constexpr uint32_t kCategoryShift = 16;

// The Huffman code of every symbol of one table with room made for its
// amplitude bits: for a symbol of category s (its low four bits), the code
// shifted left by s, xor s above kCategoryShift (which the xor with a
// valueBits entry of that category takes out again), and the code length
// plus s.
struct SymbolCodes {
  uint32_t shiftedCode[256];
  uint8_t totalLength[256];
};

// Everything the coder looks up per coefficient, built once per encode from
// the state's tables: for every value from -2048 to 2047 (entry 2048 being
// the value 0) its category above kCategoryShift and its amplitude bits below,
// and the symbol codes of each component.
struct ScanCodeTables {
  uint32_t valueBits[4096];
  SymbolCodes dcLuma;
  SymbolCodes acLuma;
  SymbolCodes dcChroma;
  SymbolCodes acChroma;
};
void BuildScanCodeTables(const JpegEncoderState& state, ScanCodeTables& tables);

// Where a scan stands: the output, its bound, the fewer than 8 bits pending
// between MCUs and the three DC predictors. The bytes written are exactly
// those of WriteBits.
struct ScanCursor {
  uint8_t* output;
  int32_t position;
  int32_t capacity;
  uint64_t pendingBits;  // the low pendingCount bits are pending, oldest highest
  int32_t pendingCount;
  int16_t predictors[3];
  const ScanCodeTables* tables;
};

// Takes over the bit state of `state` (as the driver left it before the scan).
ScanCursor StartScan(const JpegEncoderState& state, const ScanCodeTables& tables,
                     uint8_t* output, int32_t position, int32_t capacity);

// Codes `count` MCUs, block k of y, cb and cr each, like EncodeBlock does.
// Returns false as soon as the data would reach the capacity; nothing is ever
// written at or past it, nor behind the data of the whole scan.
bool EncodeQuantizedMcus(const QuantizedBlock* y, const QuantizedBlock* cb,
                         const QuantizedBlock* cr, int32_t count, ScanCursor& cursor);

// Hands the last partial byte back to the bit state of `state`, where
// FlushBits completes it.
void FinishScan(JpegEncoderState& state, ScanCursor& cursor);

}  // namespace jpegzoom

#endif
