// SPDX-License-Identifier: BSD-3-Clause
#include "jpeg_stream.h"

namespace jpegzoom::stream {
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
// data.size() when the data ends first.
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

// Where the frame that starts at data[0] ends, or nothing when the data runs
// out before the walk could tell. The answer never depends on how much of a
// longer stream `data` holds, only on whether it is all of it.
std::optional<size_t> WalkFrame(std::span<const uint8_t> data, bool dataEnds, JpegFrame& frame) {
  size_t at = 2;
  // Past a break nothing can be parsed: the next SOI is the best guess.
  auto resynchronise = [&data](size_t from) -> std::optional<size_t> {
    const size_t soi = FindSoi(data, from);
    if (soi < data.size()) return soi;
    return std::nullopt;
  };
  while (at + 1 < data.size()) {
    if (data[at] != 0xFF) return resynchronise(at);
    while (at + 1 < data.size() && data[at + 1] == 0xFF) ++at;  // fill bytes
    if (at + 1 >= data.size()) break;
    const uint8_t marker = data[at + 1];
    if (marker == kEoi) return at + 2;
    if (marker == kSoi) return at;  // the next frame begins before this one ended
    at += 2;
    if (IsStandalone(marker)) continue;
    if (marker == 0x00) return resynchronise(at);
    if (at + 2 > data.size()) break;
    const size_t segmentLength = ReadU16(data, at);
    if (segmentLength < 2) return resynchronise(at);
    if (at + segmentLength > data.size()) {
      if (!dataEnds) return std::nullopt;
      return resynchronise(at);
    }
    if (IsFrameHeader(marker) && segmentLength >= 8 && !frame.hasFrameHeader) {
      frame.hasFrameHeader = true;
      frame.height = ReadU16(data, at + 3);
      frame.width = ReadU16(data, at + 5);
    }
    at += segmentLength;
    if (marker == kSos) at = SkipEntropyCodedData(data, at);
  }
  return std::nullopt;
}

}  // namespace

size_t FindSoi(std::span<const uint8_t> data, size_t from) {
  for (size_t at = from; at + 1 < data.size(); ++at) {
    if (IsSoi(data, at)) return at;
  }
  return data.size();
}

std::optional<JpegFrame> MeasureJpegFrame(std::span<const uint8_t> data, bool dataEnds) {
  JpegFrame frame;
  const std::optional<size_t> end = WalkFrame(data, dataEnds, frame);
  if (!end && !dataEnds) return std::nullopt;
  frame.length = end ? *end : data.size();
  return frame;
}

std::vector<JpegFrame> SplitJpegStream(std::span<const uint8_t> data) {
  std::vector<JpegFrame> frames;
  if (!IsSoi(data, 0)) return frames;
  size_t at = 0;
  while (at < data.size()) {
    JpegFrame frame = *MeasureJpegFrame(data.subspan(at), true);
    frame.offset = at;
    frames.push_back(frame);
    at = FindSoi(data, at + frame.length);
  }
  return frames;
}

}  // namespace jpegzoom::stream
