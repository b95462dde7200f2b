// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_READ_AREA_H
#define JPEGZOOM_ZOOM_ZOOM_READ_AREA_H

#include <cstdint>

#include "zoom/zoom_window.h"

namespace jpegzoom {

// The top-left columns x rows pixels of a width x height YUY2 frame that the
// zoom of a window reads: every sample it weights, the zero-weight
// neighbours it consults, and the row kernels' read margin. The zoom rewrites
// the whole frame from this part alone, so the rest need not be filled first.
struct ZoomReadArea {
  int32_t columns;
  int32_t rows;
};

// For a window anywhere inside the frame; the area still starts at the
// frame's top-left corner.
ZoomReadArea ZoomReadAreaOf(const ZoomWindow& window, int32_t width, int32_t height);

}  // namespace jpegzoom

#endif
