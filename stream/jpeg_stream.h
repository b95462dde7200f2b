// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_STREAM_JPEG_STREAM_H
#define JPEGZOOM_STREAM_JPEG_STREAM_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace jpegzoom::stream {

// One JPEG of a stream: bytes [offset, offset + length), from its SOI to its
// EOI, or to where it breaks off.
struct JpegFrame {
  uint64_t offset = 0;
  uint64_t length = 0;
  bool hasFrameHeader = false;  // a SOFn segment was reached by the marker walk
  int32_t width = 0;            // from the SOFn; 0 if absent
  int32_t height = 0;           // from the SOFn; 0 if absent or deferred to a DNL
  bool cutOff = false;          // the data ended first: no EOI and no next SOI

  bool operator==(const JpegFrame&) const = default;
};

// Where the next SOI at or after `from` starts; data.size() if none.
size_t FindSoi(std::span<const uint8_t> data, size_t from);

// Splits concatenated JPEGs, the whole stream at hand. Each frame is measured
// by walking its marker segments and entropy-coded data, so that FF D9 inside
// a segment payload ends nothing. A frame ends after its EOI, or before a new
// SOI that comes first; where the structure breaks (a byte where a marker
// must stand, a segment running past the end), it ends at the next FF D8; with
// neither it runs to the end of the data (cut off). Bytes between frames are
// skipped up to the next SOI. Returns no frames when the data does not start
// with SOI. JpegStreamSplitter finds the same frames in a stream that arrives
// piece by piece.
std::vector<JpegFrame> SplitJpegStream(std::span<const uint8_t> data);

}  // namespace jpegzoom::stream

#endif
