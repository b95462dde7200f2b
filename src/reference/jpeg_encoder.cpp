// SPDX-License-Identifier: BSD-3-Clause
#include "reference/encoder_state_tables.h"
#include "reference/jpeg_encoder.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "jpegenc/jpeg_encoder_state.h"
#include "jpegenc/segment_writers.h"
#include "jpegenc/stream_frame.h"
#include "reference/plane_preparation.h"
#include "reference/scan_encoder.h"
#include "support/heap_buffer.h"

namespace jpegzoom {
namespace {

// Encodes a planar 4:2:2 image by way of three full-size working planes. The planes are filled
// with chroma widened to luma width, padded to whole blocks and regrouped block by block; then the
// headers, the scan and the end of the stream are written. A failure at any step returns early,
// and the caller's length is assigned only once the stream is complete.
inline int32_t RoundUpToBlock(int32_t size) { return (size + 7) & ~7; }

// Copies Y and widens U and V into working planes whose rows are paddedWidth
// apart, then completes the partial edge blocks. For sizes that are multiples
// of 8 this is a plain copy and widening.
void FillWorkingPlanes(const uint8_t* yPlane, const uint8_t* uPlane, const uint8_t* vPlane,
                       int32_t width, int32_t height, int32_t paddedWidth, int32_t paddedHeight,
                       uint8_t* yWork, uint8_t* cbWork, uint8_t* crWork) {
  // Only the width decides this branch; a height that is not a multiple of 8 is completed by
  // ExtendPlaneEdges below.
  if (paddedWidth == width) {
    std::memcpy(yWork, yPlane, static_cast<std::size_t>(width) * height);
    WidenChromaPlane(cbWork, uPlane, width, height, width);
    WidenChromaPlane(crWork, vPlane, width, height, width);
  } else {
    const int32_t halfWidth = width / 2;
    for (int32_t i = 0; i < height; ++i) {
      const std::size_t wide = static_cast<std::size_t>(i) * paddedWidth;
      const std::size_t half = static_cast<std::size_t>(i) * halfWidth;
      std::memcpy(yWork + wide, yPlane + static_cast<std::size_t>(i) * width, width);
      // One row per call, because WidenChromaPlane steps its source by half the destination
      // stride: for width 20 padded to 24 that would be 12 bytes, while the chroma rows are 10
      // apart.
      WidenChromaPlane(cbWork + wide, uPlane + half, width, 1, width);
      WidenChromaPlane(crWork + wide, vPlane + half, width, 1, width);
    }
  }
  for (uint8_t* plane : {yWork, cbWork, crWork}) {
    ExtendPlaneEdges(plane, width, height, paddedWidth, paddedHeight);
  }
}

}  // namespace

void EncodePlanar422ToJpeg(const uint8_t* yPlane, const uint8_t* uPlane, const uint8_t* vPlane,
                           int32_t width, int32_t height, uint8_t* output,
                           int32_t outputCapacity, int32_t& length) {
  // BeginStream takes no capacity, so this check is what keeps the headers within the buffer.
  if (outputCapacity < kStreamHeaderBytes + kEoiBytes) return;

  JpegEncoderState state;

  const int32_t paddedWidth = RoundUpToBlock(width);
  const int32_t paddedHeight = RoundUpToBlock(height);
  const std::size_t planeBytes = static_cast<std::size_t>(paddedWidth) * paddedHeight;
  HeapBuffer yWork(planeBytes);
  HeapBuffer cbWork(planeBytes);
  HeapBuffer crWork(planeBytes);
  if (!yWork.ok() || !cbWork.ok() || !crWork.ok()) return;

  FillWorkingPlanes(yPlane, uPlane, vPlane, width, height, paddedWidth, paddedHeight,
                    yWork.data(), cbWork.data(), crWork.data());
  // Padding works on rows, so it has to be done before this reordering. Afterwards block n of a
  // plane starts at byte 64 * n, which is the layout EncodeScan walks.
  for (const HeapBuffer* plane : {&yWork, &cbWork, &crWork}) {
    if (!OrderPlaneInBlocks(plane->data(), paddedWidth, paddedHeight, paddedWidth)) return;
  }

  int32_t position = BeginStream(state, output, width, height);
  position = EncodeScan(state, yWork.data(), cbWork.data(), crWork.data(), paddedWidth,
                        paddedHeight, output, position, outputCapacity - kEoiBytes);
  // A negative position means the scan did not fit; output may by then hold the headers and some
  // coded MCUs.
  if (position < 0) return;
  const Result<int32_t> stream = EndStream(state, output, position, outputCapacity);
  if (stream.ok()) length = stream.value;
}

}  // namespace jpegzoom
