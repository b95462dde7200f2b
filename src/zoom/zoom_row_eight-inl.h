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

// Consecutive output rows a step, each of which blends two source rows and
// either shares both with the row before it or has that row's lower row as
// its upper one: bit r - 1 of kShared says which for row r. Each source row's
// samples are loaded once, and the widening and products the rows have in
// common are formed once too (the same operations on the same values, so the
// bytes do not change).
template <int32_t kRows, uint32_t kShared>
JPEGZOOM_KERNEL_TARGET void ZoomRowRunEight(const ZoomColumns& c, int32_t begin, int32_t end,
                                            const ZoomRowSources* rows, uint8_t* const* outs) {
  Blends::Weights w[kRows];
  for (int32_t r = 0; r < kRows; ++r) w[r] = Blends::RowWeights(rows[r].fy, rows[r].wy);
  for (int32_t j = begin, group = (begin - c.vectorBegin) / 4; j < end; j += 8, group += 2) {
    Samples8 upper = LoadSamples8(rows[0].upper, c, j, group);
    Samples8 lower = LoadSamples8(rows[0].lower, c, j, group);
    const auto blendRow = [&](int32_t r) JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
      StorePixelPairs8(outs[r] + 2 * j,
                       Blends::Blend8(upper.lumaLeft, upper.lumaRight, lower.lumaLeft,
                                      lower.lumaRight, c.lumaFx + j, c.lumaWx + j, w[r]),
                       Blends::Blend8(upper.uLeft, upper.uRight, lower.uLeft, lower.uRight,
                                      c.chromaFx + j, c.chromaWx + j, w[r]),
                       Blends::Blend8(upper.vLeft, upper.vRight, lower.vLeft, lower.vRight,
                                      c.chromaFx + j, c.chromaWx + j, w[r]));
    };
    const auto nextRow = [&](int32_t r, bool shared)
                             JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
      if (!shared) {
        upper = lower;
        lower = LoadSamples8(rows[r].lower, c, j, group);
      }
      blendRow(r);
    };
    blendRow(0);
    // Unrolled, so that each row's sharing is known when it is compiled.
    [&]<int32_t... r>(std::integer_sequence<int32_t, r...>)
        JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
          (nextRow(r + 1, ((kShared >> r) & 1) != 0), ...);
        }(std::make_integer_sequence<int32_t, kRows - 1>());
  }
}

template <int32_t kRows, uint32_t... kPatterns>
JPEGZOOM_KERNEL_TARGET void ZoomRowRunOf(uint32_t shared, const ZoomColumns& c, int32_t begin,
                                         int32_t end, const ZoomRowSources* rows,
                                         uint8_t* const* outs,
                                         std::integer_sequence<uint32_t, kPatterns...>) {
  ((shared == kPatterns ? ZoomRowRunEight<kRows, kPatterns>(c, begin, end, rows, outs) : void()),
   ...);
}

// kRows from 2 to kMaxRowRun; `shared` as kShared above.
JPEGZOOM_KERNEL_TARGET void ZoomRowRun(const ZoomColumns& c, int32_t begin, int32_t end,
                                       const ZoomRowSources* rows, int32_t count, uint32_t shared,
                                       uint8_t* const* outs) {
  switch (count) {
    case 2:
      return ZoomRowRunOf<2>(shared, c, begin, end, rows, outs,
                             std::make_integer_sequence<uint32_t, 2>());
    case 3:
      return ZoomRowRunOf<3>(shared, c, begin, end, rows, outs,
                             std::make_integer_sequence<uint32_t, 4>());
    default:
      return ZoomRowRunOf<4>(shared, c, begin, end, rows, outs,
                             std::make_integer_sequence<uint32_t, 8>());
  }
}
