// SPDX-License-Identifier: BSD-3-Clause
#include "decode/jpeg_frame_size.h"

#include "decode/jpeg_markers.h"

namespace jpegzoom {
namespace {

bool DeclaresFrame(uint8_t marker) {
  // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool HasNoSegment(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9); }

// A frame header's payload starts with the precision, then height and width,
// the number of components and three bytes for each: its identifier, its
// sampling factors (horizontal in the high nibble) and its table.
bool ReadFrameHeader(const uint8_t* jpeg, int32_t size, int32_t at, JpegFrameSize& frameSize) {
  if (at + 9 > size) return false;
  frameSize.precision = jpeg[at + 4];
  frameSize.height = (jpeg[at + 5] << 8) | jpeg[at + 6];
  frameSize.width = (jpeg[at + 7] << 8) | jpeg[at + 8];
  frameSize.components = 0;
  if (at + 10 > size) return true;
  const int32_t components = jpeg[at + 9];
  if (at + 10 + 3 * components > size) return true;
  frameSize.components = components;
  for (int32_t c = 0; c < components && c < 4; ++c) {
    frameSize.horizontal[c] = static_cast<uint8_t>(jpeg[at + 11 + 3 * c] >> 4);
    frameSize.vertical[c] = static_cast<uint8_t>(jpeg[at + 11 + 3 * c] & 0x0F);
  }
  return true;
}

// Where the segments of the first start-of-image marker begin, as the
// decoder's marker search finds it; -1 when there is none.
int32_t FindFirstSegment(const uint8_t* jpeg, int32_t size) {
  constexpr uint8_t kStartOfImage = 0xD8;
  for (int32_t at = FindMarkerLikePair(jpeg, 0, size, size); at >= 0;
       at = FindMarkerLikePair(jpeg, at + 1, size, size)) {
    if (jpeg[at + 1] == kStartOfImage) return at + 2;
  }
  return -1;
}

}  // namespace

bool ReadJpegFrameSize(const uint8_t* jpeg, int32_t size, JpegFrameSize& frameSize) {
  // A frame header without a start-of-image marker before it is a stray
  // pair of bytes, not a picture's size.
  int32_t at = FindFirstSegment(jpeg, size);
  if (at < 0) return false;
  // Segment by segment, so that a thumbnail inside an application segment
  // is not mistaken for the picture.
  while (at + 4 <= size && jpeg[at] == 0xFF) {
    const uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (DeclaresFrame(marker)) return ReadFrameHeader(jpeg, size, at, frameSize);
    if (marker == 0xDA) return false;  // a scan before any frame header
    if (HasNoSegment(marker)) {
      at += 2;
      continue;
    }
    at += 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
  }
  for (; at + 1 < size; ++at) {
    if (jpeg[at] == 0xFF && DeclaresFrame(jpeg[at + 1])) {
      return ReadFrameHeader(jpeg, size, at, frameSize);
    }
  }
  return false;
}

}  // namespace jpegzoom
