// SPDX-License-Identifier: BSD-3-Clause
#include "zoom/bilinear_blend.h"
#include "zoom/general/zoom_row_kernels.h"

namespace jpegzoom {
namespace {

// Zooms one output row with scalar code, a pair of columns at a time. ZoomRowScalar picks the
// two-row or the one-row blend by row.fy, and the pixel functions read their samples at the byte
// offsets and weights held in ZoomColumns. Each pair of results then becomes four output bytes:
// luma, U, luma, V.
struct PixelValues {
  int32_t y;
  int32_t u;
  int32_t v;
};

PixelValues VerticalPixel(const ZoomColumns& c, int32_t j, const ZoomRowSources& row) {
  const uint8_t* a = row.upper;
  const uint8_t* b = row.lower;
  const int32_t yl = c.lumaLeft[j], yr = c.lumaRight[j];
  const int32_t cl = c.chromaLeft[j], cr = c.chromaRight[j];
  return {Blend(a[yl], a[yr], b[yl], b[yr], c.lumaFx[j], row.fy, c.lumaWx[j], row.wy),
          Blend(a[cl], a[cr], b[cl], b[cr], c.chromaFx[j], row.fy, c.chromaWx[j], row.wy),
          Blend(a[cl + 2], a[cr + 2], b[cl + 2], b[cr + 2], c.chromaFx[j], row.fy, c.chromaWx[j],
                row.wy)};
}

PixelValues HorizontalPixel(const ZoomColumns& c, int32_t j, const uint8_t* a) {
  const int32_t cl = c.chromaLeft[j], cr = c.chromaRight[j];
  return {BlendHorizontal(a[c.lumaLeft[j]], a[c.lumaRight[j]], c.lumaFx[j], c.lumaWx[j]),
          BlendHorizontal(a[cl], a[cr], c.chromaFx[j], c.chromaWx[j]),
          BlendHorizontal(a[cl + 2], a[cr + 2], c.chromaFx[j], c.chromaWx[j])};
}

}  // namespace

void ZoomRowScalar(const ZoomColumns& columns, int32_t begin, int32_t end,
                   const ZoomRowSources& row, uint8_t* out) {
  // With fy at 0 the lower row takes no part, and nothing is read through row.lower.
  const bool vertical = row.fy != 0.0;
  // Each step handles columns j and j + 1, so end - begin must be even.
  for (int32_t j = begin; j < end; j += 2) {
    const PixelValues p0 =
        vertical ? VerticalPixel(columns, j, row) : HorizontalPixel(columns, j, row.upper);
    const PixelValues p1 =
        vertical ? VerticalPixel(columns, j + 1, row) : HorizontalPixel(columns, j + 1, row.upper);
    out[2 * j] = static_cast<uint8_t>(p0.y);
    // The pair shares one U and one V, each the mean of two blends rounded down: 101 and 104 give
    // 205 >> 1 = 102.
    out[2 * j + 1] = static_cast<uint8_t>((p0.u + p1.u) >> 1);
    out[2 * j + 2] = static_cast<uint8_t>(p1.y);
    out[2 * j + 3] = static_cast<uint8_t>((p0.v + p1.v) >> 1);
  }
}

}  // namespace jpegzoom
