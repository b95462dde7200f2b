// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_FAST_QUANTIZED_SCAN_CODER_H
#define JPEGZOOM_JPEGENC_FAST_QUANTIZED_SCAN_CODER_H

#include <cstdint>

#include "jpegenc/jpeg_encoder_state.h"
#include "jpegenc/quantized_block.h"
#include "jpegenc/scan_code_tables.h"
#include "jpegenc/stuffed_copy.h"

namespace jpegzoom {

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
  BlockForm form;  // of the blocks it is given next; may change between calls
  PutStuffedFn putStuffed;
};

// Takes over the bit state of `state` (as the driver left it before the scan),
// for blocks of the given form, stuffing the coded bytes with `putStuffed`.
ScanCursor StartScan(const JpegEncoderState& state, const ScanCodeTables& tables, BlockForm form,
                     PutStuffedFn putStuffed, uint8_t* output, int32_t position, int32_t capacity);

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
