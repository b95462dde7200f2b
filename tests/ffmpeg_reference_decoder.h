// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_FFMPEG_REFERENCE_DECODER_H
#define JPEGZOOM_TESTS_FFMPEG_REFERENCE_DECODER_H

#include <cstdint>
#include <functional>

#include "jpeg_test_support.h"

struct AVCodecContext;
struct AVFrame;

namespace jpegzoom::testing {

// Decodes with a fresh FFmpeg Motion-JPEG decoder (one thread) and hands the
// picture to `use` before releasing it; false when no picture came out.
// `warnings`, when given, receives the number of messages at warning level
// or worse that the decoder logged.
// `configure`, when given, sets the context up further before it is opened.
bool DecodeWithFfmpeg(const Bytes& jpeg, const std::function<void(const AVFrame&)>& use,
                      int* warnings = nullptr,
                      const std::function<void(AVCodecContext*)>& configure = {});

// Decodes with FFmpeg's Motion-JPEG decoder, a second peer besides
// libjpeg-turbo. A 4:4:4 picture is returned plane by plane; warnings counts
// every message at warning level or worse that the decoder logged.
DecodedJpeg DecodeWithFfmpeg(const Bytes& jpeg);

// The YUY2 frame's planes at full resolution (each chroma sample for both
// pixels of its pair).
void WidenYuy2To444(const Bytes& frame, int32_t width, int32_t height, Bytes& y, Bytes& cb,
                    Bytes& cr);

}  // namespace jpegzoom::testing

#endif
