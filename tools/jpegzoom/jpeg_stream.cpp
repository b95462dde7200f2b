#include "jpeg_stream.h"

namespace jpegzoom::cli {
namespace {

constexpr uint8_t kSoi = 0xD8;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kSos = 0xDA;

bool IsSoi(std::span<const uint8_t> data, size_t at) {
  return at + 1 < data.size() && data[at] == 0xFF && data[at + 1] == kSoi;
}

// Markers without a length field.
bool IsStandalone(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameHeader(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

uint16_t ReadU16(std::span<const uint8_t> data, size_t at) {
  return static_cast<uint16_t>((data[at] << 8) | data[at + 1]);
}

// Returns the position of the first marker after the entropy-coded data that
// starts at `at`: stuffed zeros, restart markers and fill bytes belong to it.
size_t SkipEntropyCodedData(std::span<const uint8_t> data, size_t at) {
  while (at + 1 < data.size()) {
    if (data[at] != 0xFF) {
      ++at;
      continue;
    }
    const uint8_t next = data[at + 1];
    if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
      at += 2;
    } else if (next == 0xFF) {
      ++at;
    } else {
      return at;
    }
  }
  return data.size();
}

// Walks one frame starting at its SOI and returns where it ends.
size_t WalkFrame(std::span<const uint8_t> data, size_t start, JpegFrame& frame) {
  size_t at = start + 2;
  while (at + 1 < data.size()) {
    if (data[at] != 0xFF) return data.size();  // broken structure: the rest is this frame's
    while (at + 1 < data.size() && data[at + 1] == 0xFF) ++at;  // fill bytes
    if (at + 1 >= data.size()) break;
    const uint8_t marker = data[at + 1];
    if (marker == kEoi) return at + 2;
    if (marker == kSoi) return at;  // the next frame begins before this one ended
    at += 2;
    if (IsStandalone(marker)) continue;
    if (marker == 0x00 || at + 2 > data.size()) return data.size();
    const size_t segmentLength = ReadU16(data, at);
    if (segmentLength < 2 || at + segmentLength > data.size()) return data.size();
    if (IsFrameHeader(marker) && segmentLength >= 8 && !frame.hasFrameHeader) {
      frame.hasFrameHeader = true;
      frame.height = ReadU16(data, at + 3);
      frame.width = ReadU16(data, at + 5);
    }
    at += segmentLength;
    if (marker == kSos) at = SkipEntropyCodedData(data, at);
  }
  return data.size();
}

}  // namespace

std::vector<JpegFrame> SplitJpegStream(std::span<const uint8_t> data) {
  std::vector<JpegFrame> frames;
  if (!IsSoi(data, 0)) return frames;
  size_t at = 0;
  while (at < data.size()) {
    JpegFrame frame;
    frame.offset = at;
    const size_t end = WalkFrame(data, at, frame);
    frame.length = end - at;
    frames.push_back(frame);
    at = end;
    while (at < data.size() && !IsSoi(data, at)) ++at;
  }
  return frames;
}

}  // namespace jpegzoom::cli
