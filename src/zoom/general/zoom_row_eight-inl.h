// SPDX-License-Identifier: BSD-3-Clause
// The row loop of the eight-column kernels (zoom_row_eight_avx2.h). Included
// in an anonymous namespace by each kernel's file, after it defines
// JPEGZOOM_KERNEL_TARGET and a type Blends with, for its instruction set:
//   Weights RowWeights(fy, wy)
//   __m256i Blend8(p00, p10, p01, p11, fx, wx, weights)
//   __m256i BlendHorizontal8(p00, p10, fx, wx)
// which return the eight truncated blends as 32-bit lanes.

// The loop for rows with a lower row (kVertical) or without, each compiled
// on its own so that neither tests the row's kind at every step.
template <bool kVertical>
JPEGZOOM_KERNEL_TARGET void ZoomRowEightOf(const ZoomColumns& c, int32_t begin, int32_t end,
                                           const ZoomRowSources& row, uint8_t* out) {
  const Blends::Weights w = Blends::RowWeights(row.fy, row.wy);
  const uint8_t* upper = row.upper;
  const uint8_t* lower = row.lower;
  for (int32_t j = begin, group = (begin - c.vectorBegin) / 4; j < end; j += 8, group += 2) {
    const Samples8 a = LoadSamples8(upper, c, j, group);
    __m256i y, u, v;
    if constexpr (kVertical) {
      const Samples8 b = LoadSamples8(lower, c, j, group);
      y = Blends::Blend8(a.lumaLeft, a.lumaRight, b.lumaLeft, b.lumaRight, c.lumaFx + j,
                         c.lumaWx + j, w);
      u = Blends::Blend8(a.uLeft, a.uRight, b.uLeft, b.uRight, c.chromaFx + j, c.chromaWx + j, w);
      v = Blends::Blend8(a.vLeft, a.vRight, b.vLeft, b.vRight, c.chromaFx + j, c.chromaWx + j, w);
    } else {
      y = Blends::BlendHorizontal8(a.lumaLeft, a.lumaRight, c.lumaFx + j, c.lumaWx + j);
      u = Blends::BlendHorizontal8(a.uLeft, a.uRight, c.chromaFx + j, c.chromaWx + j);
      v = Blends::BlendHorizontal8(a.vLeft, a.vRight, c.chromaFx + j, c.chromaWx + j);
    }
    StorePixelPairs8(out + 2 * j, y, u, v);
  }
}

JPEGZOOM_KERNEL_TARGET void ZoomRowEight(const ZoomColumns& c, int32_t begin, int32_t end,
                                         const ZoomRowSources& row, uint8_t* out) {
  (row.fy != 0.0 ? ZoomRowEightOf<true> : ZoomRowEightOf<false>)(c, begin, end, row, out);
}
