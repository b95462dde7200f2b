// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_API_FRAME_PIPELINE_H
#define JPEGZOOM_API_FRAME_PIPELINE_H

#include <cstdint>

#include "support/cpu_features.h"
#include "support/status.h"

namespace jpegzoom {

// The steps both exports share: zoom the frame in place and encode it into
// outJpeg, writing nothing at or past outCapacity. Gives the stream length,
// kNoMemory or kDoesNotFit.
// With outCapacity >= MaxStreamBytes any stream fits and the frame is zoomed
// where it lies; with less the zoom goes to working memory and the frame
// takes it only once the stream fitted.
// Runs the fastest kernels of this CPU. Width is even and positive (the
// exports check it).
Result<int32_t> ZoomAndEncodeFrame(uint8_t* frame, int32_t cropWidth, int32_t cropHeight,
                                   uint8_t* outJpeg, int32_t outCapacity, int32_t width,
                                   int32_t height);

// The same with the kernels of `level` (at most DetectSimdLevel()).
Result<int32_t> ZoomAndEncodeFrameAtLevel(uint8_t* frame, int32_t cropWidth, int32_t cropHeight,
                                          uint8_t* outJpeg, int32_t outCapacity, int32_t width,
                                          int32_t height, SimdLevel level);
}  // namespace jpegzoom

#endif
