// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_WINDOW_H
#define JPEGZOOM_ZOOM_ZOOM_WINDOW_H

#include <cstdint>

namespace jpegzoom {

// The rectangle of a frame that the zoom stretches over the whole frame.
// Only left, top and the width right - left matter; bottom is carried along.
struct ZoomWindow {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The zoom's one step for both directions, from the window's width alone.
inline double ZoomStep(const ZoomWindow& window, int32_t width) {
  return static_cast<double>(window.right - window.left) / static_cast<double>(width);
}

}  // namespace jpegzoom

#endif
