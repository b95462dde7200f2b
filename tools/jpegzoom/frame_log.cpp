// SPDX-License-Identifier: BSD-3-Clause
#include "frame_log.h"

#include <cstdio>

#include "tool_error.h"

namespace jpegzoom::cli {

// Writes one line to stderr for a frame worth a remark and counts the frames that had a picture,
// so that Finish can turn a run without one into an error. Quiet silences the lines, not the
// count.
void FrameLog::Say(int64_t frame, const std::string& what) const {
  if (quiet_) return;
  progress_.Clear();
  std::fprintf(stderr, "jpegzoom: %s: frame %lld: %s\n", input_.c_str(), static_cast<long long>(frame),
               what.c_str());
}

void FrameLog::Note(int64_t frame, const std::string& what) {
  ++pictures_;
  Say(frame, what);
}

// Leaves pictures_ alone, so a run made up of such frames fails in Finish.
void FrameLog::NoPicture(int64_t frame, const std::string& what) {
  Say(frame, "no picture (" + what + "); written as a black frame");
}

void FrameLog::Finish(int64_t frames) const {
  if (pictures_ > 0 || allowUndecodable_) return;
  const std::string which =
      frames == 1 ? std::string("its frame has no") : "none of its " + std::to_string(frames) + " frames has a";
  throw ToolError{kExitNoPicture,
                  input_ + ": " + which + " picture (--allow-undecodable accepts that)"};
}

}  // namespace jpegzoom::cli
