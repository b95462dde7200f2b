// SPDX-License-Identifier: BSD-3-Clause
// The row-run kernel of the general zoom: consecutive output rows a pass,
// each of which blends two source rows and either shares both with the row
// before it or has that row's lower row as its upper one (bit r - 1 of
// kShared says which for row r). Each source row's samples are loaded once,
// and the widening and products the rows have in common are formed once too:
// the lower row's p01 x wx serves every row that shares that row. Where the
// kernel has kBlendHorizontal, the first row may have no lower row (fy = 0;
// its lower row is then the next row's, and unused). The same operations on
// the same values, so the bytes do not change.
// Included in an anonymous namespace by each kernel's file, after it defines
// JPEGZOOM_KERNEL_TARGET; the file describes its step as a RunStep.

// kColumns columns a step (a multiple of 4), with the kernel's own functions:
//   Weights kRowWeights(fy, wy)
//   Samples kLoad(row, columns, j, group)          group = (j - vectorBegin) / 4
//   Term kLowerTerm(p01, wx)   what the blends take of the lower row's left
//                              samples: the products p01 x wx (or the samples)
//   Ints kBlend(p00, p10, term, p11, fx, wx, weights)   the truncated blends
//   Ints kBlendHorizontal(p00, p10, fx, wx)   those of a row without a lower row,
//                              or nullptr for kernels whose runs do not start
//                              with one (ZoomKernels::horizontalFirst)
//   void kStore(out, y, u, v)                       the step's pixels
template <int32_t kColumnsPerStep, auto kRowWeights, auto kLoad, auto kLowerTerm, auto kBlend,
          auto kBlendHorizontal, auto kStore>
struct RunStep {
  static constexpr int32_t kColumns = kColumnsPerStep;
  static constexpr bool kHorizontalFirst =
      !std::is_null_pointer_v<decltype(kBlendHorizontal)>;
  using Weights = decltype(kRowWeights(0.0, 1.0));
  using Samples = decltype(kLoad(nullptr, std::declval<const ZoomColumns&>(), 0, 0));
  using Term = decltype(kLowerTerm(std::declval<Samples>().lumaLeft, nullptr));
  // A lower row's terms, one per component.
  struct LowerTerms {
    Term luma;
    Term u;
    Term v;
  };
  JPEGZOOM_KERNEL_TARGET static Weights RowWeights(double fy, double wy) {
    return kRowWeights(fy, wy);
  }
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static Samples Load(const uint8_t* row,
                                                                    const ZoomColumns& c,
                                                                    int32_t j, int32_t group) {
    return kLoad(row, c, j, group);
  }
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static LowerTerms Lower(const ZoomColumns& c,
                                                                        int32_t j,
                                                                        const Samples& lower) {
    return {kLowerTerm(lower.lumaLeft, c.lumaWx + j), kLowerTerm(lower.uLeft, c.chromaWx + j),
            kLowerTerm(lower.vLeft, c.chromaWx + j)};
  }
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static void Blend(const ZoomColumns& c, int32_t j,
                                                                  const Samples& upper,
                                                                  const Samples& lower,
                                                                  const LowerTerms& terms,
                                                                  const Weights& w, uint8_t* out) {
    kStore(out + 2 * j,
           kBlend(upper.lumaLeft, upper.lumaRight, terms.luma, lower.lumaRight, c.lumaFx + j,
                  c.lumaWx + j, w),
           kBlend(upper.uLeft, upper.uRight, terms.u, lower.uRight, c.chromaFx + j,
                  c.chromaWx + j, w),
           kBlend(upper.vLeft, upper.vRight, terms.v, lower.vRight, c.chromaFx + j,
                  c.chromaWx + j, w));
  }
  JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE static void BlendHorizontal(const ZoomColumns& c,
                                                                            int32_t j,
                                                                            const Samples& upper,
                                                                            uint8_t* out) {
    if constexpr (kHorizontalFirst) {
      kStore(out + 2 * j,
             kBlendHorizontal(upper.lumaLeft, upper.lumaRight, c.lumaFx + j, c.lumaWx + j),
             kBlendHorizontal(upper.uLeft, upper.uRight, c.chromaFx + j, c.chromaWx + j),
             kBlendHorizontal(upper.vLeft, upper.vRight, c.chromaFx + j, c.chromaWx + j));
    }
  }
};

// Inlined with `shared` a constant for the passes of one pattern, or with it
// a variable for the passes of one length: those test each row's sharing at
// every step, a branch that goes the same way throughout a run.
template <class Step, int32_t kRows>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void ZoomRowRunSteps(const ZoomColumns& c,
                                                                  int32_t begin, int32_t end,
                                                                  const ZoomRowSources* rows,
                                                                  uint32_t shared,
                                                                  uint8_t* const* outs) {
  typename Step::Weights w[kRows];
  for (int32_t r = 0; r < kRows; ++r) w[r] = Step::RowWeights(rows[r].fy, rows[r].wy);
  // A first row without a lower row (ZoomKernels::horizontalFirst).
  const bool horizontalFirst = Step::kHorizontalFirst && rows[0].fy == 0.0;
  for (int32_t j = begin, group = (begin - c.vectorBegin) / 4; j < end;
       j += Step::kColumns, group += Step::kColumns / 4) {
    typename Step::Samples upper = Step::Load(rows[0].upper, c, j, group);
    typename Step::Samples lower = Step::Load(rows[0].lower, c, j, group);
    typename Step::LowerTerms terms = Step::Lower(c, j, lower);
    const auto nextRow = [&](int32_t r, bool shared)
                             JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
      if (!shared) {
        upper = lower;
        lower = Step::Load(rows[r].lower, c, j, group);
        terms = Step::Lower(c, j, lower);
      }
      Step::Blend(c, j, upper, lower, terms, w[r], outs[r]);
    };
    if (horizontalFirst) {
      Step::BlendHorizontal(c, j, upper, outs[0]);
    } else {
      Step::Blend(c, j, upper, lower, terms, w[0], outs[0]);
    }
    // Unrolled, so that a constant pattern is known row by row.
    [&]<int32_t... r>(std::integer_sequence<int32_t, r...>)
        JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
          (nextRow(r + 1, ((shared >> r) & 1) != 0), ...);
        }(std::make_integer_sequence<int32_t, kRows - 1>());
  }
}

// Runs Pass<kRows, kShared>::Run for the pattern `shared` of kRows rows.
template <template <int32_t, uint32_t> class Pass, int32_t kRows, uint32_t... kPatterns>
JPEGZOOM_KERNEL_TARGET void ZoomRowRunOf(uint32_t shared, const ZoomColumns& c, int32_t begin,
                                         int32_t end, const ZoomRowSources* rows,
                                         uint8_t* const* outs,
                                         std::integer_sequence<uint32_t, kPatterns...>) {
  ((shared == kPatterns ? Pass<kRows, kPatterns>::Run(c, begin, end, rows, outs) : void()), ...);
}

// A run of `count` rows (2 to kPatternRowRun) by the pass compiled for its
// length and pattern, `shared` as kShared above.
template <template <int32_t, uint32_t> class Pass>
JPEGZOOM_KERNEL_TARGET void ZoomRowRunWith(const ZoomColumns& c, int32_t begin, int32_t end,
                                           const ZoomRowSources* rows, int32_t count,
                                           uint32_t shared, uint8_t* const* outs) {
  static_assert(kPatternRowRun == 4, "one case per run length");
  switch (count) {
    case 2:
      return ZoomRowRunOf<Pass, 2>(shared, c, begin, end, rows, outs,
                                   std::make_integer_sequence<uint32_t, 2>());
    case 3:
      return ZoomRowRunOf<Pass, 3>(shared, c, begin, end, rows, outs,
                                   std::make_integer_sequence<uint32_t, 4>());
    default:
      return ZoomRowRunOf<Pass, 4>(shared, c, begin, end, rows, outs,
                                   std::make_integer_sequence<uint32_t, 8>());
  }
}

template <class Step>
struct RunStepsOf {
  template <int32_t kRows, uint32_t kShared>
  struct Pass {
    JPEGZOOM_KERNEL_TARGET static void Run(const ZoomColumns& c, int32_t begin, int32_t end,
                                           const ZoomRowSources* rows, uint8_t* const* outs) {
      ZoomRowRunSteps<Step, kRows>(c, begin, end, rows, kShared, outs);
    }
  };
};

template <class Step>
JPEGZOOM_KERNEL_TARGET void ZoomRowRun(const ZoomColumns& c, int32_t begin, int32_t end,
                                       const ZoomRowSources* rows, int32_t count, uint32_t shared,
                                       uint8_t* const* outs) {
  ZoomRowRunWith<RunStepsOf<Step>::template Pass>(c, begin, end, rows, count, shared, outs);
}

// The pass of kRows rows for any pattern.
template <class Step, int32_t kRows>
JPEGZOOM_KERNEL_TARGET void ZoomRowRunOfLength(const ZoomColumns& c, int32_t begin, int32_t end,
                                               const ZoomRowSources* rows, uint32_t shared,
                                               uint8_t* const* outs) {
  ZoomRowRunSteps<Step, kRows>(c, begin, end, rows, shared, outs);
}

// Runs of up to kMaxRowRun rows: those of kPatternRowRun rows or fewer by
// the passes of their pattern (PatternStep), longer ones by the pass of their
// length (LengthStep; a pass per pattern would be 2^(n - 1) of them).
template <class PatternStep, class LengthStep>
JPEGZOOM_KERNEL_TARGET void ZoomRowLongRun(const ZoomColumns& c, int32_t begin, int32_t end,
                                           const ZoomRowSources* rows, int32_t count,
                                           uint32_t shared, uint8_t* const* outs) {
  if (count <= kPatternRowRun) {
    return ZoomRowRun<PatternStep>(c, begin, end, rows, count, shared, outs);
  }
  [&]<int32_t... n>(std::integer_sequence<int32_t, n...>)
      JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
        ((count == kPatternRowRun + 1 + n
              ? ZoomRowRunOfLength<LengthStep, kPatternRowRun + 1 + n>(c, begin, end, rows,
                                                                       shared, outs)
              : void()),
         ...);
      }(std::make_integer_sequence<int32_t, kMaxRowRun - kPatternRowRun>());
}
