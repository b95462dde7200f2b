// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_API_REFERENCE_FRAME_PIPELINE_H
#define JPEGZOOM_API_REFERENCE_FRAME_PIPELINE_H

#include <cstdint>

namespace jpegzoom {

// The straightforward path that defines the output: zoom, split into planar
// 4:2:2 planes, encode them. The oracle of the fast path; no export reaches
// it, so it and the reference stages it calls are built into the test archive
// only.
int32_t ReferenceZoomAndEncodeFrame(uint8_t* frame, int32_t cropWidth, int32_t cropHeight,
                                    uint8_t* outJpeg, int32_t outCapacity, int32_t width,
                                    int32_t height);

}  // namespace jpegzoom

#endif
