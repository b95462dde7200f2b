// SPDX-License-Identifier: BSD-3-Clause
#include "options.h"

#include <algorithm>
#include <string>

#include "tool_error.h"

namespace jpegzoom::cli {
namespace {

// The library's window rules (ZoomRequest.left in zoom_api.h), turned into
// the largest values each one allows. Every side is at most 65535, so the
// products fit in 64 bits.
int64_t WindowHeight(int64_t cropWidth, FrameSize frame) { return cropWidth * frame.height / frame.width; }

// In a 640 wide frame a 320 wide window gives 321, which is rounded down to 320. The minimum
// matters for a width of 0, where the gap alone would allow 641.
int64_t LargestLeft(int64_t cropWidth, FrameSize frame) {
  // left is rounded down to even first: with an even gap, one more is the same window.
  return std::min<int64_t>(frame.width - 1, (frame.width - cropWidth) | 1);
}

// Rounds once, from the exact window height. For 321 in 640x480 that height is 240.75 and the
// result 239; subtracting WindowHeight's 240 would allow 240, one row too far.
int64_t LargestTop(int64_t cropWidth, FrameSize frame) {
  const int64_t width = frame.width, height = frame.height;
  return std::min<int64_t>(height - 1, (height * width - cropWidth * height) / width);
}

// Solves both limits for the width. At left 101, top 120 in 640x480 the columns leave 540 and the
// rows 360 * 640 / 480 = 480, so 480 is returned.
int64_t LargestCropWidth(int64_t left, int64_t top, FrameSize frame) {
  const int64_t width = frame.width, height = frame.height;
  return std::min<int64_t>(width - (left & ~int64_t{1}), (height - top) * width / height);
}

std::string SizeText(FrameSize frame) { return std::to_string(frame.width) + "x" + std::to_string(frame.height); }

[[noreturn]] void Refuse(const std::string& why) { throw ToolError{kExitSizeRejected, why}; }

// Positions off the frame are refused first, so LargestCropWidth sees at least one column and row
// left. Negative positions are not tested; ParseNonNegative has refused them.
void RefuseUnlessInside(const Window& window, FrameSize frame) {
  const std::string inFrame = " in the " + SizeText(frame) + " frame";
  if (window.left >= frame.width) {
    Refuse("--left " + std::to_string(window.left) + " lies outside 0.." + std::to_string(frame.width - 1) + inFrame);
  }
  if (window.top >= frame.height) {
    Refuse("--top " + std::to_string(window.top) + " lies outside 0.." + std::to_string(frame.height - 1) + inFrame);
  }
  if (window.left <= LargestLeft(window.cropWidth, frame) && window.top <= LargestTop(window.cropWidth, frame)) {
    return;
  }
  const std::string at = "--left " + std::to_string(window.left) + " --top " + std::to_string(window.top);
  Refuse("a window " + std::to_string(window.cropWidth) + "x" +
         std::to_string(WindowHeight(window.cropWidth, frame)) + " at " + at + " does not fit" + inFrame +
         ": at " + at + " it is at most " + std::to_string(LargestCropWidth(window.left, window.top, frame)) +
         " wide, and " + std::to_string(window.cropWidth) + " wide it needs --left at most " +
         std::to_string(LargestLeft(window.cropWidth, frame)) + " and --top at most " +
         std::to_string(LargestTop(window.cropWidth, frame)));
}

}  // namespace

// Both frame sides must be positive, as they serve as divisors.
Window ResolveWindow(const Options& options, FrameSize frame) {
  Window window;
  window.cropWidth = ResolveCropWidth(options, frame.width);
  if (options.center) {
    window.left = (frame.width - window.cropWidth) / 2;
    // A width of 320 in 1280x720 is 180 high and lands at left 480, top 270.
    window.top = static_cast<int32_t>((frame.height - WindowHeight(window.cropWidth, frame)) / 2);
  } else {
    window.left = options.left.value_or(0);
    window.top = options.top.value_or(0);
  }
  RefuseUnlessInside(window, frame);
  return window;
}

}  // namespace jpegzoom::cli
