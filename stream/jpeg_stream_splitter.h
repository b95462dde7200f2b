// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_STREAM_JPEG_STREAM_SPLITTER_H
#define JPEGZOOM_STREAM_JPEG_STREAM_SPLITTER_H

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "jpeg_stream.h"

namespace jpegzoom::stream {

// Cuts a JPEG byte stream into frames as it arrives: push pieces of any size,
// pop each frame as soon as its end is known. The frames are the ones
// SplitJpegStream finds in the whole stream (from its first SOI), however the
// stream is cut into pieces, and the marker walk resumes where it stopped, so
// the work is linear in the stream. It holds the frame at hand and the last
// piece pushed, never more than about twice that; a frame longer than the cap
// is reported as soon as that is certain and then passed over without being
// held. Not thread-safe; no global state.
//
// Use:
//   JpegStreamSplitter splitter(cap);
//   for each piece: splitter.Push(piece); while (auto f = splitter.Pop()) ...
//   at the end:     splitter.Finish();   while (auto f = splitter.Pop()) ...
class JpegStreamSplitter {
 public:
  struct Frame {
    // Offset counted from the first byte pushed. For a frame reported too
    // long: length 0 (its end is not known yet), and the size fields as far
    // as the walk had come.
    JpegFrame info;
    // The frame's bytes, valid until the next Push; empty when tooLong.
    std::span<const uint8_t> bytes;
    // Longer than the cap: reported once, its bytes are dropped up to its end.
    bool tooLong = false;
  };

  // Frames up to `maxFrameBytes` long are handed over whole.
  explicit JpegStreamSplitter(uint64_t maxFrameBytes);

  // The next piece of the stream, copied; ignored after Finish.
  void Push(std::span<const uint8_t> bytes);
  // The stream has ended: the frame at hand ends too, cut off if it breaks
  // off, and is popped next.
  void Finish();
  // The next frame that is complete (or reported too long), or nothing until
  // more is pushed or the stream is finished.
  std::optional<Frame> Pop();

  // Bytes that belong to no frame: before the first SOI and between frames.
  uint64_t skipped() const { return skipped_; }

 private:
  enum class Phase { kSeekSoi, kMarker, kEntropyCodedData, kResynchronise };
  enum class Step { kOn, kWait, kEnd };

  bool SeekSoi();
  std::optional<uint64_t> FindSoiFromPosition();
  std::optional<uint64_t> WalkFrame();
  Step StepMarker();
  Step ScanEntropyCodedData();
  Step Resynchronise();
  Frame EndFrame(uint64_t end, bool cutOff);
  const uint8_t* At(uint64_t position) const { return buffer_.data() + (position - bufferStart_); }

  uint64_t maxFrameBytes_;
  // Stream bytes [bufferStart_, end_).
  std::vector<uint8_t> buffer_;
  uint64_t bufferStart_ = 0;
  uint64_t end_ = 0;
  bool finished_ = false;

  Phase phase_ = Phase::kSeekSoi;
  uint64_t position_ = 0;  // where the walk resumes; the frame ends at or after it
  JpegFrame frame_;        // the frame at hand
  uint64_t frameEnd_ = 0;  // set by the step that ends it
  bool tooLong_ = false;
  uint64_t skipped_ = 0;
};

}  // namespace jpegzoom::stream

#endif
