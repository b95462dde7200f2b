// SPDX-License-Identifier: BSD-3-Clause
// The row loop of the eight-column kernels (zoom_row_eight_avx2.h). Included
// in an anonymous namespace by each kernel's file, after it defines
// JPEGZOOM_KERNEL_TARGET and a type Blends with, for its instruction set:
//   Weights RowWeights(fy, wy)
//   __m256i Blend8(p00, p10, p01, p11, fx, wx, weights)
//   __m256i BlendHorizontal8(p00, p10, fx, wx)
// which return the eight truncated blends as 32-bit lanes.

JPEGZOOM_KERNEL_TARGET void ZoomRowEight(const ZoomColumns& c, int32_t begin, int32_t end,
                                         const ZoomRowSources& row, uint8_t* out) {
  const Blends::Weights w = Blends::RowWeights(row.fy, row.wy);
  const bool vertical = row.fy != 0.0;
  for (int32_t j = begin, group = (begin - c.vectorBegin) / 4; j < end; j += 8, group += 2) {
    const Samples8 a = LoadSamples8(row.upper, c, j, group);
    __m256i y, u, v;
    if (vertical) {
      const Samples8 b = LoadSamples8(row.lower, c, j, group);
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

// Two output rows a step whose sources overlap: kShared, the same two source
// rows (with other weights), or kChained, the second's upper row being the
// first's lower one. Each source row's samples are loaded once, and the
// widening and products the two rows have in common are formed once too (the
// same operations on the same values, so the bytes do not change). Both rows
// have a lower row with weight (fy != 0).
enum class RowOverlap { kShared, kChained };

template <RowOverlap kOverlap>
JPEGZOOM_KERNEL_TARGET void ZoomRowPairEight(const ZoomColumns& c, int32_t begin, int32_t end,
                                             const ZoomRowSources& first,
                                             const ZoomRowSources& second, uint8_t* outFirst,
                                             uint8_t* outSecond) {
  const Blends::Weights w1 = Blends::RowWeights(first.fy, first.wy);
  const Blends::Weights w2 = Blends::RowWeights(second.fy, second.wy);
  for (int32_t j = begin, group = (begin - c.vectorBegin) / 4; j < end; j += 8, group += 2) {
    const Samples8 a = LoadSamples8(first.upper, c, j, group);
    const Samples8 b = LoadSamples8(first.lower, c, j, group);
    const Samples8 d = kOverlap == RowOverlap::kShared ? b : LoadSamples8(second.lower, c, j, group);
    const Samples8& upper2 = kOverlap == RowOverlap::kShared ? a : b;
    const auto blendRow = [&](const Samples8& p, const Samples8& q, const Blends::Weights& w,
                              uint8_t* out) JPEGZOOM_KERNEL_TARGET {
      StorePixelPairs8(
          out + 2 * j,
          Blends::Blend8(p.lumaLeft, p.lumaRight, q.lumaLeft, q.lumaRight, c.lumaFx + j,
                         c.lumaWx + j, w),
          Blends::Blend8(p.uLeft, p.uRight, q.uLeft, q.uRight, c.chromaFx + j, c.chromaWx + j, w),
          Blends::Blend8(p.vLeft, p.vRight, q.vLeft, q.vRight, c.chromaFx + j, c.chromaWx + j, w));
    };
    blendRow(a, b, w1, outFirst);
    blendRow(upper2, d, w2, outSecond);
  }
}

JPEGZOOM_KERNEL_TARGET void ZoomRowPair(const ZoomColumns& c, int32_t begin, int32_t end,
                                        const ZoomRowSources& first, const ZoomRowSources& second,
                                        uint8_t* outFirst, uint8_t* outSecond) {
  if (second.upper == first.upper && second.lower == first.lower) {
    ZoomRowPairEight<RowOverlap::kShared>(c, begin, end, first, second, outFirst, outSecond);
  } else if (second.upper == first.lower) {
    ZoomRowPairEight<RowOverlap::kChained>(c, begin, end, first, second, outFirst, outSecond);
  } else {
    ZoomRowEight(c, begin, end, first, outFirst);
    ZoomRowEight(c, begin, end, second, outSecond);
  }
}
