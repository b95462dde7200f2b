#ifndef JPEGZOOM_TOOLS_JPEG_STREAM_H
#define JPEGZOOM_TOOLS_JPEG_STREAM_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace jpegzoom::cli {

// One JPEG of a stream: bytes [offset, offset + length), from its SOI to its
// EOI, or to where it breaks off.
struct JpegFrame {
  size_t offset = 0;
  size_t length = 0;
  bool hasFrameHeader = false;  // a SOFn segment was reached by the marker walk
  int32_t width = 0;            // from the SOFn; 0 if absent
  int32_t height = 0;           // from the SOFn; 0 if absent or deferred to a DNL
};

// Splits concatenated JPEGs by walking each one's marker segments and
// entropy-coded data, so that FF D9 inside a segment payload ends nothing.
// Bytes between frames are skipped up to the next SOI; a frame that breaks off
// (end of data, or a new SOI before its EOI) ends there. Returns no frames when
// the data does not start with SOI.
std::vector<JpegFrame> SplitJpegStream(std::span<const uint8_t> data);

}  // namespace jpegzoom::cli

#endif
