// SPDX-License-Identifier: BSD-3-Clause
#include "jpeg_frame_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tool_error.h"

namespace jpegzoom::cli {
namespace {
using stream::FindSoi;
using stream::MeasureJpegFrame;

constexpr size_t kMinimumRead = 64 * 1024;
// The library takes a frame's length as a signed 32-bit number.
constexpr size_t kMaxFrameBytes = INT32_MAX;
}

std::span<const uint8_t> JpegFrameReader::Pending() const {
  return std::span<const uint8_t>(buffer_).subspan(start_, end_ - start_);
}

// Moves what is pending to the front and reads at least as much again, so a
// frame is walked O(1) times on average however it arrives.
bool JpegFrameReader::Fill() {
  if (ended_) return false;
  const size_t pending = end_ - start_;
  if (start_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + start_, pending);
    start_ = 0;
    end_ = pending;
  }
  const size_t wanted = std::max(kMinimumRead, pending);
  if (buffer_.size() < pending + wanted) buffer_.resize(pending + wanted);
  const size_t got = source_(buffer_.data() + end_, buffer_.size() - end_);
  end_ += got;
  if (got == 0) ended_ = true;
  return got > 0;
}

std::optional<std::span<const uint8_t>> JpegFrameReader::Next(JpegFrame& frame) {
  for (;;) {
    const size_t soi = FindSoi(Pending(), 0);
    if (soi < end_ - start_) {
      skipped_ += soi;
      start_ += soi;
      break;
    }
    // A last FF may begin the SOI that the next read completes.
    const size_t keep = end_ > start_ && buffer_[end_ - 1] == 0xFF ? 1 : 0;
    skipped_ += end_ - start_ - keep;
    start_ = end_ - keep;
    if (!Fill()) {
      skipped_ += end_ - start_;
      start_ = end_;
      return std::nullopt;
    }
  }
  for (;;) {
    if (std::optional<JpegFrame> measured = MeasureJpegFrame(Pending(), ended_)) {
      frame = *measured;
      frame.offset = 0;
      const std::span<const uint8_t> bytes = Pending().subspan(0, frame.length);
      start_ += frame.length;
      return bytes;
    }
    if (end_ - start_ >= kMaxFrameBytes) {
      throw ToolError{kExitBadInput, name_ + ": a JPEG frame of 2 GiB or more"};
    }
    Fill();
  }
}

}  // namespace jpegzoom::cli
