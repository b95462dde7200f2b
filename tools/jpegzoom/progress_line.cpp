// SPDX-License-Identifier: BSD-3-Clause
#include "progress_line.h"

#include <cstdio>

namespace jpegzoom::cli {

namespace {
// Keeps one status line on stderr up to date by returning to its start and overwriting it. Update
// redraws at most once per interval, Finish draws the final counts and ends the line, and Clear
// wipes it. drawn_ records whether a line is on screen.
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
}

ProgressLine::ProgressLine(bool enabled, std::optional<uint64_t> totalBytes,
                           std::optional<int64_t> totalFrames)
    : enabled_(enabled),
      totalBytes_(totalBytes),
      totalFrames_(totalFrames),
      start_(Clock::now()),
      lastDraw_(start_) {}

void ProgressLine::Update(int64_t framesDone, uint64_t bytesDone) {
  // A run of one frame shows no progress at all.
  if (!enabled_ || framesDone < 2) return;
  const Clock::time_point now = Clock::now();
  if (drawn_ && now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  Draw(framesDone, bytesDone);
}

void ProgressLine::Finish(int64_t framesDone, uint64_t bytesDone) {
  if (!enabled_ || framesDone < 2) return;
  Draw(framesDone, bytesDone);
  std::fputc('\n', stderr);
}

void ProgressLine::Clear() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stderr);
  // Also lets the next Update draw at once, without waiting for the interval.
  drawn_ = false;
}

void ProgressLine::Draw(int64_t framesDone, uint64_t bytesDone) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  const double fps = seconds > 0 ? framesDone / seconds : 0;
  std::fprintf(stderr, "\r%lld", static_cast<long long>(framesDone));
  if (totalFrames_) std::fprintf(stderr, "/%lld", static_cast<long long>(*totalFrames_));
  std::fprintf(stderr, " frames  %.1f fps", fps);
  if (totalBytes_) {
    if (bytesDone > 0 && seconds > 0) {
      // Clamped at 0, as the unsigned difference would wrap.
      const uint64_t bytesLeft = *totalBytes_ > bytesDone ? *totalBytes_ - bytesDone : 0;
      // Assumes a steady byte rate: 300 of 1000 bytes in 6 s leaves 700 / 300 * 6 = 14 s, shown as
      // 0:14.
      const double rest = static_cast<double>(bytesLeft) / bytesDone * seconds;
      const long long left = static_cast<long long>(rest + 0.5);
      std::fprintf(stderr, "  %lld:%02lld left", left / 60, left % 60);
    } else {
      std::fputs("  --:-- left", stderr);
    }
  }
  std::fputs("\033[K", stderr);  // clear what a longer previous line left
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace jpegzoom::cli
