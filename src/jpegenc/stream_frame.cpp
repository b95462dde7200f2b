// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/stream_frame.h"

#include <cstddef>
#include <cstring>

#include "jpegenc/bit_writer.h"
#include "jpegenc/segment_writers.h"

namespace jpegzoom {

// Writes what surrounds the coded scan: the marker segments before it, each starting at the
// position the one before returned, and the flushed last byte with EOI behind it. The header
// writers take no capacity, so the buffer must already have room for kStreamHeaderBytes.
int32_t WriteStreamHeaders(const uint8_t* lumaQuant, const uint8_t* chromaQuant, uint8_t* output,
                           int32_t width, int32_t height) {
  output[0] = 0xFF;
  output[1] = 0xD8;
  int32_t position = 2;
  position = WriteApp0Jfif(output, position);
  position = WriteDqtSegments(lumaQuant, chromaQuant, output, position);
  position = WriteSof0Segment(output, position, width, height);
  position = WriteDhtSegments(output, position);
  return WriteSosSegment(output, position);
}

Result<int32_t> EndStream(JpegEncoderState& state, uint8_t* output, int32_t position,
                          int32_t capacity) {
  // Fewer than 8 bits are pending, so the flush gives at most one byte and its stuffing.
  uint8_t flushed[2];
  const int32_t flushedBytes = FlushBits(state, flushed, 0);
  // With capacity 100 and one flushed byte, position 97 still fits and gives length 100; position
  // 98 does not.
  if (flushedBytes + kEoiBytes > capacity - position) return {Status::kDoesNotFit, 0};
  std::memcpy(output + position, flushed, static_cast<std::size_t>(flushedBytes));
  position += flushedBytes;
  output[position] = 0xFF;
  output[position + 1] = 0xD9;
  return {Status::kOk, position + kEoiBytes};
}

}  // namespace jpegzoom
