// SPDX-License-Identifier: BSD-3-Clause
#include "decode/jpeg_frame_size.h"

#include "decode/jpeg_markers.h"
#include "support/jpeg_syntax.h"

namespace jpegzoom {
namespace {

using namespace jpeg_syntax;

// From the frame header's marker at `at`, as far as the data holds it.
bool ReadFrameHeader(const uint8_t* jpeg, int32_t size, int32_t at, JpegFrameSize& frameSize) {
  const int32_t payloadAt = at + kMarkerBytes + kLengthFieldBytes;
  if (payloadAt + frame_header::kComponentCountAt > size) return false;
  const uint8_t* const payload = jpeg + payloadAt;
  frameSize.precision = payload[frame_header::kPrecisionAt];
  frameSize.height = frame_header::Height(payload);
  frameSize.width = frame_header::Width(payload);
  frameSize.components = 0;
  if (payloadAt + frame_header::kComponentsAt > size) return true;
  const int32_t components = payload[frame_header::kComponentCountAt];
  if (payloadAt + frame_header::kComponentsAt + frame_header::kBytesPerComponent * components > size) {
    return true;
  }
  const uint8_t* const list = payload + frame_header::kComponentsAt;
  frameSize.components = components;
  for (int32_t c = 0; c < components && c < 4; ++c) {
    const uint8_t sampling = list[frame_header::kBytesPerComponent * c + frame_header::kSamplingAt];
    frameSize.horizontal[c] = static_cast<uint8_t>(sampling >> 4);
    frameSize.vertical[c] = static_cast<uint8_t>(sampling & 0x0F);
  }
  return true;
}

// Where the segments of the first start-of-image marker begin, as the
// decoder's marker search finds it; -1 when there is none.
int32_t FindFirstSegment(const uint8_t* jpeg, int32_t size) {
  for (int32_t at = FindMarkerLikePair(jpeg, 0, size, size); at >= 0;
       at = FindMarkerLikePair(jpeg, at + 1, size, size)) {
    if (jpeg[at + 1] == kSoi) return at + 2;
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
    at = static_cast<int32_t>(SkipFillBytes(jpeg + at, jpeg + size - 1) - jpeg);
    if (at + 4 > size) break;
    const uint8_t marker = jpeg[at + 1];
    if (IsFrameHeader(marker)) return ReadFrameHeader(jpeg, size, at, frameSize);
    if (marker == kSos) return false;  // a scan before any frame header
    at += kMarkerBytes + (IsStandalone(marker) ? 0 : BigEndian16(jpeg + at + kMarkerBytes));
  }
  for (; at + 1 < size; ++at) {
    if (jpeg[at] == 0xFF && IsFrameHeader(jpeg[at + 1])) {
      return ReadFrameHeader(jpeg, size, at, frameSize);
    }
  }
  return false;
}

}  // namespace jpegzoom
