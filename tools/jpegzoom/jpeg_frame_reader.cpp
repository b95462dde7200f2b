// SPDX-License-Identifier: BSD-3-Clause
#include "jpeg_frame_reader.h"

#include "tool_error.h"

namespace jpegzoom::cli {
namespace {
// Turns a byte source into single frames by pumping fixed-size reads through a splitter. Next
// drains the splitter before it asks the source for more, so one read holding several frames
// serves several calls. The end of the source is passed on once, through Finish.
constexpr size_t kReadBytes = 64 * 1024;
}

JpegFrameReader::JpegFrameReader(Source source, std::string name, uint64_t maxFrameBytes)
    : source_(std::move(source)),
      name_(std::move(name)),
      maxFrameBytes_(maxFrameBytes),
      splitter_(maxFrameBytes),
      read_(kReadBytes) {}

std::optional<std::span<const uint8_t>> JpegFrameReader::Next(JpegFrame& frame) {
  for (;;) {
    if (const std::optional<stream::JpegStreamSplitter::Frame> popped = splitter_.Pop()) {
      ++frames_;
      if (popped->tooLong) {
        throw ToolError{kExitBadInput, name_ + ": frame " + std::to_string(frames_) + " (from byte " +
                                           std::to_string(popped->info.offset) + ") is longer than " +
                                           std::to_string(maxFrameBytes_) +
                                           " bytes, the most the decoder takes"};
      }
      frame = popped->info;
      return popped->bytes;
    }
    // Tested after Pop, not before, so that frames the splitter still holds at the end of the
    // stream are handed out first.
    if (ended_) return std::nullopt;
    const size_t got = source_(read_.data(), read_.size());
    if (got == 0) {
      ended_ = true;
      splitter_.Finish();
    } else {
      splitter_.Push(std::span<const uint8_t>(read_.data(), got));
    }
  }
}

}  // namespace jpegzoom::cli
