#include "zoom/zoom_columns.h"

#include "zoom/bilinear_blend.h"

namespace jpegzoom {
namespace {

bool FitsVectorRead(const ZoomColumns& c, int32_t j) {
  const int32_t lastRead = 2 * c.width - 4;
  return c.lumaRight[j] == c.lumaLeft[j] + 2 && c.lumaLeft[j] <= lastRead &&
         c.chromaLeft[j] <= lastRead && c.chromaRight[j] <= lastRead;
}

void FindVectorColumns(ZoomColumns& c) {
  int32_t begin = 0;
  while (begin < c.width && !FitsVectorRead(c, begin)) ++begin;
  begin += begin & 1;
  int32_t end = begin;
  while (end < c.width && FitsVectorRead(c, end)) ++end;
  c.vectorBegin = begin < c.width ? begin : 0;
  c.vectorEnd = c.vectorBegin + (begin < c.width ? (end - begin) / 4 * 4 : 0);
}

}  // namespace

std::size_t ZoomColumnsBytes(int32_t width) {
  return static_cast<std::size_t>(width) * (4 * sizeof(double) + 4 * sizeof(int32_t));
}

ZoomColumns BuildZoomColumns(uint8_t* storage, int32_t width, double k, int32_t leftEven) {
  ZoomColumns c;
  c.width = width;
  double* doubles = reinterpret_cast<double*>(storage);
  c.lumaFx = doubles;
  c.lumaWx = doubles + width;
  c.chromaFx = doubles + 2 * width;
  c.chromaWx = doubles + 3 * width;
  int32_t* offsets = reinterpret_cast<int32_t*>(doubles + 4 * width);
  c.lumaLeft = offsets;
  c.lumaRight = offsets + width;
  c.chromaLeft = offsets + 2 * width;
  c.chromaRight = offsets + 3 * width;

  const int32_t lastPair = width / 2 - 1;
  for (int32_t j = 0; j < width; ++j) {
    const double sx = k * static_cast<double>(j);
    const int32_t f = static_cast<int32_t>(sx);
    const double fx = sx - f;
    const double wx = 1.0 - fx;
    const int32_t col = leftEven + f;
    c.lumaFx[j] = fx;
    c.lumaWx[j] = wx;
    c.lumaLeft[j] = 2 * Clamp(col, width - 1);
    c.lumaRight[j] = 2 * Clamp(col + 1, width - 1);
    c.chromaLeft[j] = 4 * Clamp(col >> 1, lastPair) + 1;
    const bool secondOfPair = (f & 1) != 0;
    c.chromaRight[j] = secondOfPair ? 4 * Clamp((col >> 1) + 1, lastPair) + 1 : c.chromaLeft[j];
    c.chromaFx[j] = secondOfPair ? fx : 0.0;
    c.chromaWx[j] = secondOfPair ? wx : 1.0;
  }
  FindVectorColumns(c);
  return c;
}

}  // namespace jpegzoom
