// SPDX-License-Identifier: BSD-3-Clause
#include "jpeg_stream_splitter.h"

#include <algorithm>

#include "frame_header_size.h"
#include "support/jpeg_syntax.h"

namespace jpegzoom::stream {

using namespace jpeg_syntax;

namespace {
// A marker, its length field and the longest payload.
constexpr uint64_t kLongestSegment = 2 + 65535;
}  // namespace

JpegStreamSplitter::JpegStreamSplitter(uint64_t maxFrameBytes) : maxFrameBytes_(maxFrameBytes) {}

void JpegStreamSplitter::Push(std::span<const uint8_t> bytes) {
  if (finished_ || bytes.empty()) return;
  // Only the frame at hand is kept, or only what the walk has yet to read
  // while nothing is held; dropping only when that halves the buffer keeps
  // the moves linear in the stream.
  const uint64_t keep = phase_ == Phase::kSeekSoi || tooLong_ ? position_ : frame_.offset;
  const uint64_t drop = keep - bufferStart_;
  if (drop > 0 && drop >= buffer_.size() / 2) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(drop));
    bufferStart_ = keep;
  }
  // Doubling, up to the most a frame of the cap can need held (with a
  // segment the walk waits for, and this piece); straight to that once it is
  // near, so that the old and the new buffer never add up to more.
  const size_t needed = buffer_.size() + bytes.size();
  if (needed > buffer_.capacity()) {
    const uint64_t mostHeld =
        maxFrameBytes_ <= UINT64_MAX / 4 ? maxFrameBytes_ + kLongestSegment + bytes.size() : UINT64_MAX;
    uint64_t grown = 2 * uint64_t{buffer_.capacity()};
    if (grown > mostHeld / 2) grown = mostHeld;
    buffer_.reserve(static_cast<size_t>(std::max<uint64_t>(needed, grown)));
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  end_ += bytes.size();
}

void JpegStreamSplitter::Finish() { finished_ = true; }

std::optional<JpegStreamSplitter::Frame> JpegStreamSplitter::Pop() {
  for (;;) {
    if (phase_ == Phase::kSeekSoi && !SeekSoi()) return std::nullopt;
    std::optional<uint64_t> end = WalkFrame();
    const bool cutOff = !end && finished_;
    if (cutOff) end = end_;
    if (!end) {
      // The frame ends at or after the walk's position.
      if (tooLong_ || position_ - frame_.offset <= maxFrameBytes_) return std::nullopt;
      tooLong_ = true;
      Frame frame{frame_, {}, true};
      frame.info.length = 0;
      return frame;
    }
    const bool reported = tooLong_;
    Frame frame = EndFrame(*end, cutOff);
    if (!reported) return frame;
  }
}

// The frame at hand ends at `end`; the walk goes on looking for the next SOI.
JpegStreamSplitter::Frame JpegStreamSplitter::EndFrame(uint64_t end, bool cutOff) {
  Frame frame{frame_, {}, false};
  frame.info.length = end - frame_.offset;
  frame.info.cutOff = cutOff;
  if (tooLong_ || frame.info.length > maxFrameBytes_) {
    frame.tooLong = true;
    frame.info.length = 0;
  } else {
    frame.bytes = std::span<const uint8_t>(At(frame_.offset), static_cast<size_t>(frame.info.length));
  }
  phase_ = Phase::kSeekSoi;
  position_ = end;
  tooLong_ = false;
  return frame;
}

// Starts the next frame at the next SOI, counting what lies before it as
// skipped; false when the bytes at hand hold none.
bool JpegStreamSplitter::SeekSoi() {
  if (const std::optional<uint64_t> soi = FindSoiFromPosition()) {
    skipped_ += *soi - position_;
    frame_ = JpegFrame{};
    frame_.offset = *soi;
    position_ = *soi + 2;
    phase_ = Phase::kMarker;
    return true;
  }
  // A last FF may begin the SOI that the next piece completes.
  const uint64_t kept = finished_ || end_ == 0 ? end_ : std::max(position_, end_ - 1);
  skipped_ += kept - position_;
  position_ = kept;
  return false;
}

// The first SOI at or after the walk's position.
std::optional<uint64_t> JpegStreamSplitter::FindSoiFromPosition() {
  if (position_ + 1 >= end_) return std::nullopt;
  const uint8_t* const from = At(position_);
  const uint8_t* const last = At(end_ - 1);  // an FF here has no second byte yet
  const uint8_t* const soi = FindStartOfImage(from, last);
  if (soi >= last) return std::nullopt;
  return position_ + static_cast<uint64_t>(soi - from);
}

// Walks as far as the bytes at hand allow, resuming where it stopped; the
// frame's end once it is known. Every step is decided by bytes before the
// position it leaves the walk at, so that more bytes never change a step
// already taken.
std::optional<uint64_t> JpegStreamSplitter::WalkFrame() {
  for (;;) {
    Step step = Step::kOn;
    switch (phase_) {
      case Phase::kMarker:
        step = StepMarker();
        break;
      case Phase::kEntropyCodedData:
        step = ScanEntropyCodedData();
        break;
      case Phase::kResynchronise:
        step = Resynchronise();
        break;
      case Phase::kSeekSoi:
        return std::nullopt;
    }
    if (step == Step::kEnd) return frameEnd_;
    if (step == Step::kWait) return std::nullopt;
  }
}

// One marker and its segment, which is read only once it is all at hand.
JpegStreamSplitter::Step JpegStreamSplitter::StepMarker() {
  uint64_t at = position_;
  if (at + 1 >= end_) return Step::kWait;
  // Past a break nothing can be parsed: the next SOI is the best guess.
  auto resynchronise = [this](uint64_t from) {
    position_ = from;
    phase_ = Phase::kResynchronise;
    return Step::kOn;
  };
  if (*At(at) != 0xFF) return resynchronise(at);
  at = position_ + static_cast<uint64_t>(SkipFillBytes(At(at), At(end_ - 1)) - At(at));
  position_ = at;
  if (at + 1 >= end_) return Step::kWait;
  const uint8_t marker = *At(at + 1);
  if (marker == kEoi || marker == kSoi) {
    // A new SOI: the next frame begins before this one ended.
    frameEnd_ = marker == kEoi ? at + 2 : at;
    return Step::kEnd;
  }
  at += 2;
  if (IsStandalone(marker)) {
    position_ = at;
    return Step::kOn;
  }
  if (marker == 0x00) return resynchronise(at);
  if (at + 2 > end_) return Step::kWait;
  const uint64_t segmentLength = BigEndian16(At(at));
  if (segmentLength < 2) return resynchronise(at);
  if (at + segmentLength > end_) return finished_ ? resynchronise(at) : Step::kWait;
  NoteFrameHeader(frame_, marker, At(at), segmentLength);
  position_ = at + segmentLength;
  if (marker == kSos) phase_ = Phase::kEntropyCodedData;
  return Step::kOn;
}

// Up to the first marker after the entropy-coded data: stuffed zeros,
// restart markers and fill bytes belong to it.
JpegStreamSplitter::Step JpegStreamSplitter::ScanEntropyCodedData() {
  const uint8_t* const last = At(end_) - 1;  // an FF here has no second byte yet
  const uint8_t* const at = FindMarkerAfterEntropyCodedData(At(position_), last);
  position_ += static_cast<uint64_t>(at - At(position_));
  if (at >= last) return Step::kWait;
  phase_ = Phase::kMarker;
  return Step::kOn;
}

JpegStreamSplitter::Step JpegStreamSplitter::Resynchronise() {
  if (const std::optional<uint64_t> soi = FindSoiFromPosition()) {
    frameEnd_ = *soi;
    return Step::kEnd;
  }
  if (end_ > position_ + 1) position_ = end_ - 1;
  return Step::kWait;
}

}  // namespace jpegzoom::stream
