// SPDX-License-Identifier: BSD-3-Clause
// Internal to the stream library: what both marker walks take from a frame
// header.
#ifndef JPEGZOOM_STREAM_FRAME_HEADER_SIZE_H
#define JPEGZOOM_STREAM_FRAME_HEADER_SIZE_H

#include <cstdint>

#include "jpeg_stream.h"
#include "support/jpeg_syntax.h"

namespace jpegzoom::stream {

// Records the size of the frame's first frame header, from the segment of
// `marker` whose length field (`segmentLength`, read) is at `lengthField`
// and which lies all at hand; one too short to hold the component count is
// passed over.
inline void NoteFrameHeader(JpegFrame& frame, uint8_t marker, const uint8_t* lengthField,
                            uint64_t segmentLength) {
  using namespace jpeg_syntax;
  if (frame.hasFrameHeader || !IsFrameHeader(marker)) return;
  if (segmentLength < kLengthFieldBytes + frame_header::kComponentsAt) return;
  const uint8_t* const payload = lengthField + kLengthFieldBytes;
  frame.hasFrameHeader = true;
  frame.height = frame_header::Height(payload);
  frame.width = frame_header::Width(payload);
}

}  // namespace jpegzoom::stream

#endif
