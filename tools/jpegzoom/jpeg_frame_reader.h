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
#include "jpeg_stream_splitter.h"

namespace jpegzoom::cli {

using stream::JpegFrame;

// The longest frame the library's decoder takes whole: FFmpeg counts a
// packet's bits in an int and keeps 64 bytes of padding after it.
inline constexpr uint64_t kMaxDecodableFrameBytes = (INT32_MAX - 8 * 64) / 8 + 2;

// Cuts a Motion-JPEG stream into frames as it arrives, holding only the frame
// at hand and the last read, so memory follows the largest frame and not the
// stream's length. Frames are those SplitJpegStream finds in the whole
// stream, however the source hands the bytes over.
class JpegFrameReader {
 public:
  // Fills up to the given number of bytes, returning as soon as it has any;
  // 0 only at the end of the stream.
  using Source = std::function<size_t(uint8_t*, size_t)>;

  // `name` names the stream in the error for a frame longer than
  // `maxFrameBytes`.
  JpegFrameReader(Source source, std::string name, uint64_t maxFrameBytes = kMaxDecodableFrameBytes);

  // The next frame's bytes, valid until the next call; nothing at the end.
  // `frame.offset` counts from the stream's first byte. A frame longer than
  // the limit throws ToolError with kExitBadInput as soon as it is that long.
  std::optional<std::span<const uint8_t>> Next(JpegFrame& frame);

  // Bytes skipped because they were no part of any frame.
  uint64_t skipped() const { return splitter_.skipped(); }

 private:
  Source source_;
  std::string name_;
  uint64_t maxFrameBytes_;
  stream::JpegStreamSplitter splitter_;
  std::vector<uint8_t> read_;
  bool ended_ = false;
  int64_t frames_ = 0;
};

}  // namespace jpegzoom::cli

#endif
