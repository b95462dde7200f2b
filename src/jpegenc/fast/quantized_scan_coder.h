#ifndef JPEGZOOM_JPEGENC_FAST_QUANTIZED_SCAN_CODER_H
#define JPEGZOOM_JPEGENC_FAST_QUANTIZED_SCAN_CODER_H

#include <cstdint>

#include "jpegenc/fast/quantized_block.h"
#include "jpegenc/jpeg_encoder_state.h"

namespace jpegzoom {

// Everything the coder looks up per coefficient, built once per encode from
// the state's tables:
// - naturalOfZigzag: a copy of the constant table, kept beside the others;
// - values: the amplitude bits and category of every value from -2048 to
//   2047 as (bits << 4) | category, entry 2048 being the value 0;
// - per component, the Huffman code of each symbol with room made for its
//   amplitude bits: for category s, (code << s) << 5 | (length + s), so one
//   shift and an or of the amplitude bits give the whole bit string.
struct ScanCodeTables {
  uint8_t naturalOfZigzag[64];
  uint32_t values[4096];
  uint32_t dcLuma[16];
  uint32_t acLuma[256];
  uint32_t dcChroma[16];
  uint32_t acChroma[256];
};
void BuildScanCodeTables(const JpegEncoderState& state, ScanCodeTables& tables);

// Where a scan stands: the output, its bound, up to 63 pending bits in a
// 64-bit word and the three DC predictors. The bytes written are exactly those
// of WriteBits; they only leave the word eight at a time.
struct ScanCursor {
  uint8_t* output;
  int32_t position;
  int32_t capacity;
  uint64_t pendingBits;  // the low 64 - freeBits bits are pending, oldest highest
  int32_t freeBits;
  int16_t predictors[3];
  const ScanCodeTables* tables;
};

// Takes over the bit state of `state` (as the driver left it before the scan).
ScanCursor StartScan(const JpegEncoderState& state, const ScanCodeTables& tables,
                     uint8_t* output, int32_t position, int32_t capacity);

// Codes `count` MCUs, block k of y, cb and cr each, like EncodeBlock does.
// Returns false as soon as the data would reach the capacity; nothing is ever
// written at or past it.
bool EncodeQuantizedMcus(const QuantizedBlock* y, const QuantizedBlock* cb,
                         const QuantizedBlock* cr, int32_t count, ScanCursor& cursor);

// Writes the complete bytes still pending and hands the last partial byte back
// to the bit state of `state`, where FlushBits completes it. False when they
// do not fit.
bool FinishScan(JpegEncoderState& state, ScanCursor& cursor);

}  // namespace jpegzoom

#endif
