#include "api/zoom_source_area.h"

#include <algorithm>

namespace jpegzoom {
namespace {

// Pixels past the last one the zoom consults: room for row loads of up to
// 64 bytes that start at a sample.
constexpr int32_t kVectorReadMargin = 32;

}  // namespace

Yuy2Area ZoomSourceArea(uint8_t* frame, int32_t cropWidth, int32_t width, int32_t height) {
  return ZoomSourceArea(frame, ZoomWindow{0, 0, cropWidth, 0}, width, height);
}

Yuy2Area ZoomSourceArea(uint8_t* frame, const ZoomWindow& window, int32_t width, int32_t height) {
  // The zoom's own step and source offsets; they grow with the output
  // position, so the last column and row of the output reach furthest.
  const double k =
      static_cast<double>(window.right - window.left) / static_cast<double>(width);
  const int32_t lastColumn =
      (window.left & ~1) + static_cast<int32_t>(k * static_cast<double>(width - 1));
  const int32_t lastRow = window.top + static_cast<int32_t>(k * static_cast<double>(height - 1));
  // A source pixel reads the next one's luma and, as the second of its pair,
  // the next pair's chroma; a source row reads the row below.
  const int32_t consulted = lastColumn + 3;
  const int32_t wholePairs = consulted + (consulted & 1);
  return {frame, width, std::min(width, wholePairs + kVectorReadMargin),
          std::min(height, lastRow + 2)};
}

}  // namespace jpegzoom
