// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_FRAME_SINK_H
#define JPEGZOOM_TOOLS_FRAME_SINK_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace jpegzoom::cli {

// Where one output's frames go. Failures throw ToolError with
// kExitOutputUnwritable and name the output.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void WriteFrame(std::span<const uint8_t> bytes) = 0;
  // Everything that can fail before the output appears.
  virtual void Close() {}
  // A file output: makes it appear, undoes that, or makes it final; called
  // with signals held back.
  virtual void Publish() {}
  virtual void Unpublish() {}
  virtual void Settle() {}
};

// Picks the sink for what `path` names:
// - "-", a FIFO, a character or block device: written to directly, each frame
//   as soon as it is made; a socket likewise, once connected.
// - a name with a frame-number field (frame-%04d.jpg): one file per frame,
//   each appearing whole as soon as it is made.
// - anything else: a regular file, through a temporary file renamed over it
//   at the end; a symbolic link is followed and its target replaced.
// Each of `inputs` is refused as any frame file's name, as RefuseSameFiles would.
std::unique_ptr<FrameSink> OpenFrameSink(const std::string& path, const std::string& role,
                                         const std::vector<std::string>& inputs);

// Closes every sink first and publishes only when all closed, taking back
// those already published when one fails, so that of several file outputs
// either all appear or none does (and the files they would replace stay).
void PublishAll(const std::vector<FrameSink*>& sinks);

}  // namespace jpegzoom::cli

#endif
