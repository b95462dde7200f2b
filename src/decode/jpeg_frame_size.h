// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_DECODE_JPEG_FRAME_SIZE_H
#define JPEGZOOM_DECODE_JPEG_FRAME_SIZE_H

#include <cstdint>

namespace jpegzoom {

struct JpegFrameSize {
  int32_t width;
  int32_t height;
  int32_t precision;   // bits per sample
  int32_t components;  // 0 when the header ends before its component list
  // The sampling factors of the first four components.
  uint8_t horizontal[4];
  uint8_t vertical[4];
};

// The picture size, sample precision and components that the first frame
// header of `jpeg` (size bytes) declares, found by walking the segments from
// the first start-of-image marker and, where they stop making sense, by the
// marker search a decoder falls back to. False when there is no frame header
// after a start-of-image marker, or a scan comes before it.
bool ReadJpegFrameSize(const uint8_t* jpeg, int32_t size, JpegFrameSize& frameSize);

}  // namespace jpegzoom

#endif
