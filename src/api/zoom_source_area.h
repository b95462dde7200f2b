// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_API_ZOOM_SOURCE_AREA_H
#define JPEGZOOM_API_ZOOM_SOURCE_AREA_H

#include <cstdint>

#include "decode/yuy2_area.h"
#include "zoom/zoom_window.h"

namespace jpegzoom {

// The part of a width x height working frame that the decoder fills before
// the zoom of `window`: the zoom's read area (zoom/zoom_read_area.h).
Yuy2Area ZoomSourceArea(uint8_t* frame, const ZoomWindow& window, int32_t width, int32_t height);

// The same for the exports' window (0, 0, cropWidth, any), 0 <= cropWidth <= width.
Yuy2Area ZoomSourceArea(uint8_t* frame, int32_t cropWidth, int32_t width, int32_t height);

}  // namespace jpegzoom

#endif
