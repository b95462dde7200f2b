// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/yuy2_jpeg_encoder.h"

#include <cstddef>

#include "jpegenc/band_block_form.h"
#include "jpegenc/encoder_kernels.h"
#include "jpegenc/fixed_quant_tables.h"
#include "jpegenc/jpeg_encoder_state.h"
#include "jpegenc/quantized_scan_coder.h"
#include "jpegenc/segment_writers.h"
#include "jpegenc/stream_frame.h"
#include "support/heap_buffer.h"
#include "support/typed_storage.h"

namespace jpegzoom {

// Turns a YUY2 frame into a JPEG stream one band of eight rows at a time, so the sample and
// coefficient buffers hold a single band. Each band is gathered into blocks, transformed and
// quantised, then Huffman-coded, with the scan cursor carrying the output position and block form
// on to the next band. The whole-frame entry point wraps its pointer in a row-supplying callback
// and runs the same loop. Headers come before the scan starts, and the scan is finished before the
// stream is ended, because the state carries pending bits between those steps.
Result<int32_t> EncodeYuy2BandsToJpeg(BandRowsFn bandRows, int32_t width, int32_t height,
                                      uint8_t* output, int32_t outputCapacity, SimdLevel level) {
  // WriteStreamHeaders is given no capacity, so room for the headers and the end marker is settled
  // before the first byte is written.
  if (outputCapacity < kStreamHeaderBytes + kEoiBytes) return {Status::kDoesNotFit, 0};
  const EncoderKernels kernels = SelectEncoderKernels(level);

  const int32_t blockColumns = (width + 7) / 8;
  const int32_t bands = (height + 7) / 8;
  const std::size_t bandBlocks = static_cast<std::size_t>(blockColumns);
  // One allocation serves all three components, each with blockColumns blocks of 64 samples: width
  // 20 gives 3 columns and 576 bytes.
  HeapBuffer samples(3 * 64 * bandBlocks);
  HeapArray<QuantizedBlock> coefficients(3 * bandBlocks);
  if (!samples.ok() || !coefficients.ok()) return {Status::kNoMemory, 0};
  uint8_t* ySamples = samples.data();
  uint8_t* cbSamples = ySamples + 64 * bandBlocks;
  uint8_t* crSamples = cbSamples + 64 * bandBlocks;
  QuantizedBlock* yBlocks = coefficients.data();
  QuantizedBlock* cbBlocks = yBlocks + bandBlocks;
  QuantizedBlock* crBlocks = cbBlocks + bandBlocks;

  // The tables are fixed at compile time; the state carries only the bits
  // pending around the scan.
  JpegEncoderState state;
  ResetEncoderState(state);
  // A level with kernels of both forms picks one per band; the bytes are the
  // same either way.
  const bool bothForms = kernels.dctQuantizeValues != nullptr;
  const FixedQuantTables& quant = kFixedQuantTables;
  const int32_t start =
      WriteStreamHeaders(quant.lumaQuant, quant.chromaQuant, output, width, height);
  // The scan's limit stops kEoiBytes short of the capacity, which holds that room back for the end
  // marker.
  ScanCursor cursor =
      StartScan(state, kScanCodeTables, bothForms ? kFirstBandForm : kernels.blockForm,
                kernels.putStuffed, output, start, outputCapacity - kEoiBytes);
  for (int32_t band = 0; band < bands; ++band) {
    const uint8_t* rows[8];
    // At height 20 the third band starts at row 16 with count 4, so rows[4] to rows[7] all point
    // at row 19; no samples are copied.
    const int32_t count = height - 8 * band < 8 ? height - 8 * band : 8;
    bandRows(8 * band, count, rows);
    // A band cut short repeats its last row, as a block at the edge does.
    for (int32_t r = count; r < 8; ++r) rows[r] = rows[count - 1];
    kernels.gatherBand(rows, width, blockColumns, ySamples, cbSamples, crSamples);
    // The transform kernels must produce the form that cursor.form names for this band, so both
    // are chosen from the same value.
    const bool values = cursor.form == BlockForm::kValues && bothForms;
    const DctQuantizeBlocksFn dctQuantize = values ? kernels.dctQuantizeValues : kernels.dctQuantize;
    const DctQuantizeBlocksFn dctQuantizeWidened =
        values ? kernels.dctQuantizeWidenedValues : kernels.dctQuantizeWidened;
    dctQuantize(ySamples, blockColumns, quant.lumaDivisors, yBlocks);
    dctQuantizeWidened(cbSamples, blockColumns, quant.chromaDivisors, cbBlocks);
    dctQuantizeWidened(crSamples, blockColumns, quant.chromaDivisors, crBlocks);
    const int32_t before = cursor.position;
    if (!EncodeQuantizedMcus(yBlocks, cbBlocks, crBlocks, blockColumns, cursor)) {
      return {Status::kDoesNotFit, 0};
    }
    if (bothForms) {
      // The bytes this band took, spread over its 3 * blockColumns blocks, choose the form of the
      // next band.
      cursor.form =
          BlockFormAfterBand(cursor.position - before, 3 * blockColumns, kernels.entriesFromBytesPerBlock);
    }
  }
  FinishScan(state, cursor);
  return EndStream(state, output, cursor.position, outputCapacity);
}

Result<int32_t> EncodeYuy2ToJpeg(const uint8_t* frame, int32_t width, int32_t height,
                                 uint8_t* output, int32_t outputCapacity, SimdLevel level) {
  const std::size_t rowBytes = 2 * static_cast<std::size_t>(width);
  const auto frameBand = [&](int32_t first, int32_t count, const uint8_t* rows[8]) {
    for (int32_t r = 0; r < count; ++r) {
      rows[r] = frame + static_cast<std::size_t>(first + r) * rowBytes;
    }
  };
  return EncodeYuy2BandsToJpeg(frameBand, width, height, output, outputCapacity, level);
}

}  // namespace jpegzoom
