#ifndef JPEGZOOM_JPEGENC_FAST_QUANTIZED_SCAN_CODER_H
#define JPEGZOOM_JPEGENC_FAST_QUANTIZED_SCAN_CODER_H

#include <cstdint>

#include "jpegenc/fast/quantized_block.h"
#include "jpegenc/jpeg_encoder_state.h"

namespace jpegzoom {

// Category and amplitude bits of every value from -2048 to 2047, as
// (category << 16) | bits, entry 2048 being the value 0: one look-up per
// coefficient instead of a bit count and a mask. Built once per encode.
struct ValueCodeTable {
  uint32_t entries[4096];
};
void BuildValueCodeTable(const JpegEncoderState& state, ValueCodeTable& table);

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
  const uint32_t* valueCodes;  // entry 2048 of a ValueCodeTable
};

// Takes over the bit state of `state` (as the driver left it before the scan).
ScanCursor StartScan(const JpegEncoderState& state, const ValueCodeTable& values,
                     uint8_t* output, int32_t position, int32_t capacity);

// Codes `count` MCUs, block k of y, cb and cr each, like EncodeBlock does.
// Returns false as soon as the data would reach the capacity; nothing is ever
// written at or past it.
bool EncodeQuantizedMcus(const JpegEncoderState& state, const QuantizedBlock* y,
                         const QuantizedBlock* cb, const QuantizedBlock* cr, int32_t count,
                         ScanCursor& cursor);

// Writes the complete bytes still pending and hands the last partial byte back
// to the bit state of `state`, where FlushBits completes it. False when they
// do not fit.
bool FinishScan(JpegEncoderState& state, ScanCursor& cursor);

}  // namespace jpegzoom

#endif
