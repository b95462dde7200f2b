// The row loop of the vector kernels, four output pixels a step. Included in
// an anonymous namespace by each kernel's file, after it defines
// JPEGZOOM_ROW_TARGET and a type Lanes with, for its instruction set:
//   Weights RowWeights(fy, wy)
//   __m128i Gather4(row, offsets)        4-byte reads at four offsets
//   __m128i Blend4(p00, p10, p01, p11, fx, wx, weights)
//   __m128i BlendHorizontal4(p00, p10, fx, wx)
// which return the truncated values as four int32 lanes.

JPEGZOOM_ROW_TARGET void ZoomRowVector(const ZoomColumns& c, int32_t begin, int32_t end,
                                       const ZoomRowSources& row, uint8_t* out) {
  const Lanes::Weights weights = Lanes::RowWeights(row.fy, row.wy);
  const bool vertical = row.fy != 0.0;
  for (int32_t j = begin; j < end; j += 4) {
    const __m128i upperLuma = Lanes::Gather4(row.upper, c.lumaLeft + j);
    const __m128i upperLeft = Lanes::Gather4(row.upper, c.chromaLeft + j);
    const __m128i upperRight = Lanes::Gather4(row.upper, c.chromaRight + j);
    const double* lumaFx = c.lumaFx + j;
    const double* lumaWx = c.lumaWx + j;
    const double* chromaFx = c.chromaFx + j;
    const double* chromaWx = c.chromaWx + j;
    __m128i y, u, v;
    if (vertical) {
      const __m128i lowerLuma = Lanes::Gather4(row.lower, c.lumaLeft + j);
      const __m128i lowerLeft = Lanes::Gather4(row.lower, c.chromaLeft + j);
      const __m128i lowerRight = Lanes::Gather4(row.lower, c.chromaRight + j);
      y = Lanes::Blend4(SampleByte0(upperLuma), SampleByte2(upperLuma), SampleByte0(lowerLuma),
                        SampleByte2(lowerLuma), lumaFx, lumaWx, weights);
      u = Lanes::Blend4(SampleByte0(upperLeft), SampleByte0(upperRight), SampleByte0(lowerLeft),
                        SampleByte0(lowerRight), chromaFx, chromaWx, weights);
      v = Lanes::Blend4(SampleByte2(upperLeft), SampleByte2(upperRight), SampleByte2(lowerLeft),
                        SampleByte2(lowerRight), chromaFx, chromaWx, weights);
    } else {
      y = Lanes::BlendHorizontal4(SampleByte0(upperLuma), SampleByte2(upperLuma), lumaFx, lumaWx);
      u = Lanes::BlendHorizontal4(SampleByte0(upperLeft), SampleByte0(upperRight), chromaFx,
                                  chromaWx);
      v = Lanes::BlendHorizontal4(SampleByte2(upperLeft), SampleByte2(upperRight), chromaFx,
                                  chromaWx);
    }
    StoreTwoPixelPairs(out + 2 * j, y, u, v);
  }
}
