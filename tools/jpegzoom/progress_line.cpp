#include "progress_line.h"

#include <cstdio>

namespace jpegzoom::cli {

namespace {
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
}

ProgressLine::ProgressLine(int64_t totalFrames, bool enabled)
    : total_(totalFrames), enabled_(enabled), start_(Clock::now()), lastDraw_(start_) {}

void ProgressLine::Update(int64_t framesDone) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (drawn_ && now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  Draw(framesDone);
}

void ProgressLine::Finish() {
  if (!enabled_) return;
  Draw(total_);
  std::fputc('\n', stderr);
}

void ProgressLine::Draw(int64_t framesDone) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  const double fps = seconds > 0 ? framesDone / seconds : 0;
  std::fprintf(stderr, "\r%lld/%lld frames  %.1f fps", static_cast<long long>(framesDone),
               static_cast<long long>(total_), fps);
  if (fps > 0) {
    const long long left = static_cast<long long>((total_ - framesDone) / fps + 0.5);
    std::fprintf(stderr, "  %lld:%02lld left", left / 60, left % 60);
  } else {
    std::fputs("  --:-- left", stderr);
  }
  std::fputs("\033[K", stderr);  // clear what a longer previous line left
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace jpegzoom::cli
