// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_LIBRARY_CALL_H
#define JPEGZOOM_TOOLS_LIBRARY_CALL_H

#include <cstdint>
#include <span>
#include <string>

#include "frame_log.h"
#include "options.h"
#include "zoom_api.h"

namespace jpegzoom::cli {

// One frame's zoom through the region exports, with what the library
// reported about it turned into a frame note or an error.
class LibraryCall {
 public:
  // A request for width x height frames zoomed into `window`, into `out`;
  // `input` names the input in errors. `maxScans` 0 is the library's default.
  LibraryCall(std::string input, int32_t width, int32_t height, const Window& window,
              int32_t inputRange, int32_t maxScans, std::span<uint8_t> out);

  // The stream's length. `toolFinding` is why the tool expects no picture,
  // or nullptr when it saw a frame header. Failures throw ToolError.
  int32_t ZoomJpeg(std::span<const uint8_t> jpeg, int64_t frame, const char* toolFinding, FrameLog& log);
  // Zooms the frame in place, as --yuy2-out wants it.
  int32_t ZoomYuy2(std::span<uint8_t> frame, int64_t number, FrameLog& log);

 private:
  int32_t Report(const ZoomResult& result, int64_t frame, const char* toolFinding, FrameLog& log) const;

  std::string input_;
  ZoomRequest request_;
};

}  // namespace jpegzoom::cli

#endif
