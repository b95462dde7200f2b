// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_PROGRESS_LINE_H
#define JPEGZOOM_TOOLS_PROGRESS_LINE_H

#include <chrono>
#include <cstdint>
#include <optional>

namespace jpegzoom::cli {

// "frames done[/total], frames per second, time left", redrawn in place on
// stderr at most a few times a second, from the second frame on (a single
// picture is no stream). The time left follows the input's bytes, so it is
// known for any file, and the total for raw frames of a known size. Does
// nothing when disabled.
class ProgressLine {
 public:
  ProgressLine(bool enabled, std::optional<uint64_t> totalBytes, std::optional<int64_t> totalFrames);
  void Update(int64_t framesDone, uint64_t bytesDone);
  void Finish(int64_t framesDone, uint64_t bytesDone);
  // Takes the line off the terminal so that a message can have a line of its
  // own; the next Update draws it again.
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(int64_t framesDone, uint64_t bytesDone);

  bool enabled_;
  std::optional<uint64_t> totalBytes_;
  std::optional<int64_t> totalFrames_;
  bool drawn_ = false;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
};

}  // namespace jpegzoom::cli

#endif
