#ifndef JPEGZOOM_API_ZOOM_SOURCE_AREA_H
#define JPEGZOOM_API_ZOOM_SOURCE_AREA_H

#include <cstdint>

#include "decode/yuy2_area.h"
#include "zoom/zoom_window.h"

namespace jpegzoom {

// The top-left part of a width x height YUY2 frame that the zoom of the
// window (0, 0, cropWidth, any) reads, 0 <= cropWidth <= width: every sample
// it weights, the zero-weight neighbours it consults, and a margin for the
// row loads of its vector kernels. The zoom rewrites the whole frame from
// this part alone, so the rest need not be filled before it.
Yuy2Area ZoomSourceArea(uint8_t* frame, int32_t cropWidth, int32_t width, int32_t height);

// The same for a window anywhere inside the frame; the area still starts at
// the frame's top-left corner, as the decoded picture does.
Yuy2Area ZoomSourceArea(uint8_t* frame, const ZoomWindow& window, int32_t width, int32_t height);

}  // namespace jpegzoom

#endif
