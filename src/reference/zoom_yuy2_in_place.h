// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_YUY2_IN_PLACE_H
#define JPEGZOOM_ZOOM_ZOOM_YUY2_IN_PLACE_H

#include <cstdint>

#include "support/status.h"
#include "zoom/zoom_window.h"

namespace jpegzoom {

// Bilinear, corner-aligned enlargement of `window` to the whole YUY2 frame,
// written over the frame. One step (window width / width) serves both axes.
// kNoMemory when the scratch frame cannot be obtained (the frame is then left
// as it was).
Status ZoomYuy2InPlace(uint8_t* frame, int32_t width, int32_t height, ZoomWindow window);

}  // namespace jpegzoom

#endif
