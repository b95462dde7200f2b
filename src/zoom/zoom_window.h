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

}  // namespace jpegzoom

#endif
