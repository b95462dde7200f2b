// SPDX-License-Identifier: BSD-3-Clause
#include "api/zoom_source_area.h"

#include "zoom/zoom_read_area.h"

namespace jpegzoom {

// Joins the zoom's read area to the frame, so the decoder fills just the columns and rows that the
// zoom will read.
Yuy2Area ZoomSourceArea(uint8_t* frame, const ZoomWindow& window, int32_t width, int32_t height) {
  const ZoomReadArea read = ZoomReadAreaOf(window, width, height);
  return {frame, width, read.columns, read.rows};
}

// The window's bottom is passed as 0 because the read area does not depend on it.
Yuy2Area ZoomSourceArea(uint8_t* frame, int32_t cropWidth, int32_t width, int32_t height) {
  return ZoomSourceArea(frame, ZoomWindow{0, 0, cropWidth, 0}, width, height);
}

}  // namespace jpegzoom
