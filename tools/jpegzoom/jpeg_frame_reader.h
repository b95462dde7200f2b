// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_JPEG_FRAME_READER_H
#define JPEGZOOM_TOOLS_JPEG_FRAME_READER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "jpeg_stream.h"

namespace jpegzoom::cli {

using stream::JpegFrame;

// Cuts a Motion-JPEG stream into frames as it arrives, holding only the frame
// at hand and what was read past it, so memory follows the largest frame and
// not the stream's length. Frames are those SplitJpegStream finds in the whole
// stream, however the source hands the bytes over.
class JpegFrameReader {
 public:
  // Fills up to the given number of bytes, returning as soon as it has any;
  // 0 only at the end of the stream.
  using Source = std::function<size_t(uint8_t*, size_t)>;

  // `name` names the stream in the error for a frame too large to hold.
  JpegFrameReader(Source source, std::string name)
      : source_(std::move(source)), name_(std::move(name)) {}

  // The next frame's bytes, valid until the next call; nothing at the end.
  std::optional<std::span<const uint8_t>> Next(JpegFrame& frame);

  // Bytes skipped because they were no part of any frame.
  uint64_t skipped() const { return skipped_; }

 private:
  std::span<const uint8_t> Pending() const;
  bool Fill();

  Source source_;
  std::string name_;
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
  size_t end_ = 0;
  bool ended_ = false;
  uint64_t skipped_ = 0;
};

}  // namespace jpegzoom::cli

#endif
