// SPDX-License-Identifier: BSD-3-Clause
#include "jpeg_stream.h"

#include <optional>

#include "frame_header_size.h"
#include "support/jpeg_syntax.h"

namespace jpegzoom::stream {
namespace {

using namespace jpeg_syntax;

bool IsSoi(std::span<const uint8_t> data, size_t at) {
  return at + 1 < data.size() && data[at] == 0xFF && data[at + 1] == kSoi;
}

uint16_t ReadU16(std::span<const uint8_t> data, size_t at) { return BigEndian16(&data[at]); }

// Returns the position of the first marker after the entropy-coded data that
// starts at `at`; at or past the last byte when the data ends first.
size_t SkipEntropyCodedData(std::span<const uint8_t> data, size_t at) {
  const uint8_t* const first = data.data();
  return static_cast<size_t>(FindMarkerAfterEntropyCodedData(first + at, first + data.size() - 1) - first);
}

// Where the frame that starts at data[0] ends, or nothing when it runs to the
// end of the data.
std::optional<size_t> WalkFrame(std::span<const uint8_t> data, JpegFrame& frame) {
  size_t at = 2;
  // Past a break nothing can be parsed: the next SOI is the best guess.
  auto resynchronise = [&data](size_t from) -> std::optional<size_t> {
    const size_t soi = FindSoi(data, from);
    if (soi < data.size()) return soi;
    return std::nullopt;
  };
  while (at + 1 < data.size()) {
    if (data[at] != 0xFF) return resynchronise(at);
    at = static_cast<size_t>(SkipFillBytes(&data[at], &data.back()) - data.data());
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
    if (at + segmentLength > data.size()) return resynchronise(at);
    NoteFrameHeader(frame, marker, &data[at], segmentLength);
    at += segmentLength;
    if (marker == kSos) at = SkipEntropyCodedData(data, at);
  }
  return std::nullopt;
}

// The JPEG that starts with the SOI at data[0], all of the stream at hand.
JpegFrame MeasureJpegFrame(std::span<const uint8_t> data) {
  JpegFrame frame;
  const std::optional<size_t> end = WalkFrame(data, frame);
  frame.length = end ? *end : data.size();
  frame.cutOff = !end;
  return frame;
}

}  // namespace

size_t FindSoi(std::span<const uint8_t> data, size_t from) {
  if (from + 1 >= data.size()) return data.size();
  const uint8_t* const first = data.data();
  const uint8_t* const last = first + data.size() - 1;
  const uint8_t* const soi = FindStartOfImage(first + from, last);
  return soi < last ? static_cast<size_t>(soi - first) : data.size();
}

std::vector<JpegFrame> SplitJpegStream(std::span<const uint8_t> data) {
  std::vector<JpegFrame> frames;
  if (!IsSoi(data, 0)) return frames;
  size_t at = 0;
  while (at < data.size()) {
    JpegFrame frame = MeasureJpegFrame(data.subspan(at));
    frame.offset = at;
    frames.push_back(frame);
    at = FindSoi(data, at + frame.length);
  }
  return frames;
}

}  // namespace jpegzoom::stream
