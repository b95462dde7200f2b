// SPDX-License-Identifier: BSD-3-Clause
#include "library_call.h"

#include <cstring>

#include "tool_error.h"

namespace jpegzoom::cli {
namespace {

// Wraps the library's two region exports, one for JPEG frames and one for raw YUY2. The
// constructor builds a request with all that stays the same between frames; each zoom copies it,
// adds the frame's bytes and passes it through Call. Report then turns the result's status into a
// stream length, with a log entry, or into a ToolError. The stream itself lands in the caller's
// output buffer, which each call reuses, so it must be written out before the next.
std::string SizeText(int32_t width, int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// The export's return value is dropped because Report works from result.status alone. The result
// starts zeroed, with its size filled in before the call.
ZoomResult Call(int32_t (*zoom)(const ZoomRequest*, ZoomResult*), const ZoomRequest& request) {
  ZoomResult result{};
  result.size = sizeof result;
  zoom(&request, &result);
  return result;
}

}  // namespace

LibraryCall::LibraryCall(std::string input, int32_t width, int32_t height, const Window& window,
                         int32_t inputRange, int32_t maxScans, std::span<uint8_t> out)
    : input_(std::move(input)) {
  // Fields that a call does not set stay zero, such as yuy2Data in a JPEG request.
  std::memset(&request_, 0, sizeof request_);
  request_.size = sizeof request_;
  request_.width = width;
  request_.height = height;
  request_.left = window.left;
  request_.top = window.top;
  request_.cropWidth = window.cropWidth;
  request_.inputRange = inputRange;
  request_.maxScans = maxScans;
  request_.outJpeg = out.data();
  // The cast holds because the tool's OutputCapacityFor caps the buffer at INT32_MAX.
  request_.outCapacity = static_cast<int32_t>(out.size());
}

int32_t LibraryCall::ZoomJpeg(std::span<const uint8_t> jpeg, int64_t frame, const char* toolFinding,
                              FrameLog& log) {
  // A copy, so that request_ never keeps a pointer to a frame whose bytes are gone by the next
  // call.
  ZoomRequest request = request_;
  request.jpegData = jpeg.data();
  // Fits in 32 bits: JpegFrameReader by default refuses frames longer than (2147483647 - 512) / 8
  // + 2 = 268435393 bytes.
  request.jpegSize = static_cast<int32_t>(jpeg.size());
  request.zoomedFrameTarget = ZOOM_FRAME_NONE;
  return Report(Call(ZoomJPEGRegion, request), frame, toolFinding, log);
}

int32_t LibraryCall::ZoomYuy2(std::span<uint8_t> frame, int64_t number, FrameLog& log) {
  ZoomRequest request = request_;
  request.yuy2Data = frame.data();
  request.yuy2Size = static_cast<int64_t>(frame.size());
  // The frame buffer is overwritten, so the caller must write it to --yuy2-out only after this
  // returns.
  request.zoomedFrameTarget = ZOOM_FRAME_IN_PLACE;
  return Report(Call(ZoomYUY2Region, request), number, nullptr, log);
}

int32_t LibraryCall::Report(const ZoomResult& result, int64_t frame, const char* toolFinding,
                            FrameLog& log) const {
  const std::string picture = SizeText(result.pictureWidth, result.pictureHeight);
  const std::string frameSize = SizeText(request_.width, request_.height);
  switch (result.status) {
    case ZOOM_STATUS_OK:
      log.Picture();
      return result.jpegLength;
    case ZOOM_STATUS_DAMAGED_INPUT:
      log.Note(frame, "damaged: the decoder found errors and concealed them");
      return result.jpegLength;
    case ZOOM_STATUS_NO_PICTURE:
      // The tool's own finding, such as a missing frame header, wins over the general text because
      // it names the cause.
      log.NoPicture(frame, toolFinding != nullptr ? toolFinding : "the decoder made none");
      return result.jpegLength;
    case ZOOM_STATUS_PICTURE_SMALLER:
      log.Note(frame, "the picture is " + picture + ", smaller than the " + frameSize +
                          " frame: it fills the top-left corner, black the rest");
      return result.jpegLength;
    case ZOOM_STATUS_PICTURE_LARGER:
      log.Note(frame, "the picture is " + picture + ", larger than the " + frameSize +
                          " frame: the frame shows its top-left part");
      return result.jpegLength;
    // From here on no length is returned: each status ends the run with an error.
    case ZOOM_STATUS_PICTURE_TOO_LARGE:
      throw ToolError{kExitBadInput, input_ + ": frame " + std::to_string(frame) + " declares a " + picture +
                                         " picture, more than the library decodes for a " +
                                         frameSize + " frame"};
    // A maxScans of 0 left the choice to the library, so the message names its limit of 100
    // instead of an option the user did not give.
    case ZOOM_STATUS_TOO_MANY_SCANS:
      throw ToolError{kExitBadInput,
                      input_ + ": frame " + std::to_string(frame) + " holds more scans than " +
                          (request_.maxScans > 0 ? "--max-scans " + std::to_string(request_.maxScans)
                                                 : std::string("the library's limit of 100 (see --max-scans)"))};
    // The reported length is quoted only if it exceeds the capacity. With a capacity of 2147483647
    // no 32-bit length can, so the message then says "longer than 2147483647 bytes".
    case ZOOM_STATUS_OUTPUT_TOO_SMALL:
      // Only where the frame's bound lies past what a 32-bit length can hold.
      throw ToolError{kExitLibraryFailed,
                      input_ + ": frame " + std::to_string(frame) + ": the JPEG is " +
                          (result.jpegLength > request_.outCapacity ? std::to_string(result.jpegLength) + " bytes"
                                                                    : "longer than 2147483647 bytes") +
                          ", more than the " + std::to_string(request_.outCapacity) +
                          " the library can hand back"};
    case ZOOM_STATUS_NO_MEMORY:
      throw ToolError{kExitLibraryFailed, input_ + ": out of memory in frame " + std::to_string(frame)};
    // Statuses without a case of their own fail too, with the number in the message, so that a new
    // one cannot pass for success.
    default:
      throw ToolError{kExitLibraryFailed, input_ + ": the library wrote no stream for frame " +
                                              std::to_string(frame) + " (status " +
                                              std::to_string(result.status) + ")"};
  }
}

}  // namespace jpegzoom::cli
