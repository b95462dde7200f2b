// SPDX-License-Identifier: BSD-3-Clause
// The row loop of the vector kernels, four output pixels a step. Included in
// an anonymous namespace by each kernel's file, after it defines
// JPEGZOOM_KERNEL_TARGET and a type Lanes with, for its instruction set:
//   Ints                                      four int32 lanes
//   Weights RowWeights(fy, wy)
//   RowSamples LoadSamples(row, columns, j, group)   group = (j - vectorBegin) / 4
//   __m128i Blend4(p00, p10, p01, p11, fx, wx, weights)
//   __m128i BlendHorizontal4(p00, p10, fx, wx)
//   Term LowerTerm4(p01, wx), __m128i BlendWithLowerTerm4(p00, p10, term, p11, fx, wx, weights)
//     Blend4 in two parts, for the row-run kernel (zoom_row_run-inl.h)
// which return the truncated values as Ints, and StoreTwoPixelPairs(out, y, u, v).

// The loop for rows with a lower row (kVertical) or without, each compiled
// on its own so that neither tests the row's kind at every step.
template <bool kVertical>
JPEGZOOM_KERNEL_TARGET void ZoomRowVectorOf(const ZoomColumns& c, int32_t begin, int32_t end,
                                            const ZoomRowSources& row, uint8_t* out) {
  const Lanes::Weights weights = Lanes::RowWeights(row.fy, row.wy);
  const uint8_t* upper = row.upper;
  const uint8_t* lower = row.lower;
  for (int32_t j = begin, group = (begin - c.vectorBegin) / 4; j < end; j += 4, ++group) {
    const RowSamples a = Lanes::LoadSamples(upper, c, j, group);
    const double* lumaFx = c.lumaFx + j;
    const double* lumaWx = c.lumaWx + j;
    const double* chromaFx = c.chromaFx + j;
    const double* chromaWx = c.chromaWx + j;
    Lanes::Ints y, u, v;
    if constexpr (kVertical) {
      const RowSamples b = Lanes::LoadSamples(lower, c, j, group);
      y = Lanes::Blend4(a.lumaLeft, a.lumaRight, b.lumaLeft, b.lumaRight, lumaFx, lumaWx,
                        weights);
      u = Lanes::Blend4(a.uLeft, a.uRight, b.uLeft, b.uRight, chromaFx, chromaWx, weights);
      v = Lanes::Blend4(a.vLeft, a.vRight, b.vLeft, b.vRight, chromaFx, chromaWx, weights);
    } else {
      y = Lanes::BlendHorizontal4(a.lumaLeft, a.lumaRight, lumaFx, lumaWx);
      u = Lanes::BlendHorizontal4(a.uLeft, a.uRight, chromaFx, chromaWx);
      v = Lanes::BlendHorizontal4(a.vLeft, a.vRight, chromaFx, chromaWx);
    }
    StoreTwoPixelPairs(out + 2 * j, y, u, v);
  }
}

JPEGZOOM_KERNEL_TARGET void ZoomRowVector(const ZoomColumns& c, int32_t begin, int32_t end,
                                          const ZoomRowSources& row, uint8_t* out) {
  (row.fy != 0.0 ? ZoomRowVectorOf<true> : ZoomRowVectorOf<false>)(c, begin, end, row, out);
}

// The four-column step of the row-run kernel (zoom_row_run-inl.h).
using FourColumns = RunStep<4, &Lanes::RowWeights, &Lanes::LoadSamples, &Lanes::LowerTerm4,
                            &Lanes::BlendWithLowerTerm4, nullptr, &StoreTwoPixelPairs>;
