// SPDX-License-Identifier: BSD-3-Clause
#include "zoom/zoom_read_area.h"

#include <algorithm>

#include "zoom/general/zoom_row_kernels.h"

namespace jpegzoom {

ZoomReadArea ZoomReadAreaOf(const ZoomWindow& window, int32_t width, int32_t height) {
  // The zoom's own step and source offsets; they grow with the output
  // position, so the last column and row of the output reach furthest.
  const double k = ZoomStep(window, width);
  const int32_t lastColumn =
      (window.left & ~1) + static_cast<int32_t>(k * static_cast<double>(width - 1));
  const int32_t lastRow = window.top + static_cast<int32_t>(k * static_cast<double>(height - 1));
  // A source pixel reads the next one's luma and, as the second of its pair,
  // the next pair's chroma; a source row reads the row below.
  const int32_t consulted = lastColumn + 3;
  const int32_t wholePairs = consulted + (consulted & 1);
  return {std::min(width, wholePairs + kZoomRowReadMargin), std::min(height, lastRow + 2)};
}

}  // namespace jpegzoom
