// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_API_SPLIT_YUY2_TO_PLANAR422_H
#define JPEGZOOM_API_SPLIT_YUY2_TO_PLANAR422_H

#include <cstdint>

namespace jpegzoom {

// Splits a packed YUY2 frame into Y (width x height) and U, V planes of
// (width / 2) x height. Width is even.
void SplitYuy2ToPlanar422(const uint8_t* frame, int32_t width, int32_t height, uint8_t* yPlane,
                          uint8_t* uPlane, uint8_t* vPlane);

}  // namespace jpegzoom

#endif
