#ifndef JPEGZOOM_TOOLS_PROGRESS_LINE_H
#define JPEGZOOM_TOOLS_PROGRESS_LINE_H

#include <chrono>
#include <cstdint>

namespace jpegzoom::cli {

// "frames done/total, frames per second, time left", redrawn in place on
// stderr at most a few times a second. Does nothing when disabled.
class ProgressLine {
 public:
  ProgressLine(int64_t totalFrames, bool enabled);
  void Update(int64_t framesDone);
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(int64_t framesDone);

  int64_t total_;
  bool enabled_;
  bool drawn_ = false;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
};

}  // namespace jpegzoom::cli

#endif
