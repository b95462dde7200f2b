// SPDX-License-Identifier: BSD-3-Clause
#include "ffmpeg_host.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/log.h>
}

namespace jpegzoom::cli {

// Sets FFmpeg's log threshold from the tool's verbosity and builds the version text from what the
// loaded library reports.
void SetFfmpegLogLevel(Verbosity verbosity) {
  switch (verbosity) {
    case Verbosity::kQuiet: av_log_set_level(AV_LOG_QUIET); break;
    case Verbosity::kNormal: av_log_set_level(AV_LOG_ERROR); break;
    case Verbosity::kVerbose: av_log_set_level(AV_LOG_VERBOSE); break;
  }
}

std::string FfmpegVersionText() {
  // One integer packs all three parts: 57.28.100 is 57 << 16 | 28 << 8 | 100, and the macros take
  // it apart.
  const unsigned version = avutil_version();
  return std::string("FFmpeg ") + av_version_info() + " (libavutil " +
         std::to_string(AV_VERSION_MAJOR(version)) + "." + std::to_string(AV_VERSION_MINOR(version)) +
         "." + std::to_string(AV_VERSION_MICRO(version)) + ")";
}

}  // namespace jpegzoom::cli
