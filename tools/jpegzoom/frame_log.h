// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_FRAME_LOG_H
#define JPEGZOOM_TOOLS_FRAME_LOG_H

#include <cstdint>
#include <string>

#include "progress_line.h"

namespace jpegzoom::cli {

// Says on stderr which frames came out other than as their input's picture,
// and why, and decides at the end whether a run in which no frame had a
// picture failed.
class FrameLog {
 public:
  // Notes take the progress line off the terminal first.
  FrameLog(std::string input, bool quiet, bool allowUndecodable, ProgressLine& progress)
      : input_(std::move(input)), quiet_(quiet), allowUndecodable_(allowUndecodable), progress_(progress) {}

  // `frame` counts from 1; `what` is what the library or the tool found.
  void Picture() { ++pictures_; }
  // A picture, but not quite the input's: damaged, or of another size.
  void Note(int64_t frame, const std::string& what);
  void NoPicture(int64_t frame, const std::string& what);

  // Throws ToolError with kExitNoPicture when no frame had a picture, unless
  // --allow-undecodable.
  void Finish(int64_t frames) const;

 private:
  void Say(int64_t frame, const std::string& what) const;

  std::string input_;
  bool quiet_;
  bool allowUndecodable_;
  ProgressLine& progress_;
  int64_t pictures_ = 0;
};

}  // namespace jpegzoom::cli

#endif
