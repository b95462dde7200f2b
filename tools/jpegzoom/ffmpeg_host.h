// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TOOLS_FFMPEG_HOST_H
#define JPEGZOOM_TOOLS_FFMPEG_HOST_H

#include <string>

namespace jpegzoom::cli {

enum class Verbosity { kQuiet, kNormal, kVerbose };

// FFmpeg's log is process-wide and the tool is the host program, so the
// tool, not the library, decides what of it reaches stderr: nothing when
// quiet, FFmpeg's errors normally, everything down to its verbose lines.
void SetFfmpegLogLevel(Verbosity verbosity);

// "FFmpeg 5.1.6 (libavutil 57.28.100)": the FFmpeg loaded at run time.
std::string FfmpegVersionText();

}  // namespace jpegzoom::cli

#endif
