// SPDX-License-Identifier: BSD-3-Clause
// The AVX2 pass of one to kPatternRowRun vertical rows that forms each product of
// Blend once where it does not depend on the output column: p x wy and
// p x fy once per source sample and row, then moved to the columns by lane
// moves (ZoomColumns::laneMoves), and p01 x wx once per column for the rows
// that share their sources. What is left per column and row is three lane
// moves, four multiplications, three additions and a truncation per
// component. The moves copy the products' bits, so every sum is that of
// Blend, in its order. Included in the anonymous namespace of the AVX2
// kernel's file, after it defines JPEGZOOM_KERNEL_TARGET; for tables whose
// laneMovesFit is true. On AVX2 a lane move across the register costs about
// what the multiplication it saves does: the pass measured faster for single
// rows, runs of two and runs that share sources twice or more, not for runs
// of three or four rows that share them at most once. Also the rows without
// a lower row (ZoomRowHorizontalProducts).

// Which of a run's source rows each row reads: row r blends source rows
// UpperSource(r) and UpperSource(r) + 1, bit r - 1 of kShared set when row r
// has the sources of row r - 1.
template <int32_t kRows, uint32_t kShared>
struct RunShape {
  static constexpr int32_t UpperSource(int32_t r) {
    int32_t source = 0;
    for (int32_t q = 1; q <= r; ++q) source += ((kShared >> (q - 1)) & 1) != 0 ? 0 : 1;
    return source;
  }
  static constexpr int32_t kSources = UpperSource(kRows - 1) + 2;
};

// A run's source rows, top down, and its rows' vertical weights.
template <int32_t kRows, uint32_t kShared>
struct RunSources {
  using Shape = RunShape<kRows, kShared>;
  JPEGZOOM_KERNEL_TARGET explicit RunSources(const ZoomRowSources* rows) {
    sources[0] = rows[0].upper;
    for (int32_t r = 0; r < kRows; ++r) {
      sources[Shape::UpperSource(r) + 1] = rows[r].lower;
      fy[r] = _mm256_set1_pd(rows[r].fy);
      wy[r] = _mm256_set1_pd(rows[r].wy);
    }
  }
  const uint8_t* sources[Shape::kSources];
  __m256d fy[kRows];
  __m256d wy[kRows];
};

// Output columns a chunk: each chunk converts and multiplies the source
// samples it reads, kept in tables on the stack, before it blends.
constexpr int32_t kProductChunk = 128;
// Blocks of 16 source pixels a chunk's tables hold: with steps up to 1 (the
// groups' first pixels at most 4 apart), its samples lie within
// kProductChunk - 3 pixels of its first even one, 4 more read by the moves.
constexpr int32_t kChunkBlocks = kProductChunk / 16 + 1;

// One value per source sample of a chunk: luma from its first even pixel,
// chroma from that pixel's pair.
struct SampleTable {
  alignas(32) double luma[16 * kChunkBlocks];
  alignas(32) double u[8 * kChunkBlocks];
  alignas(32) double v[8 * kChunkBlocks];
};

// The four doubles from `at` on, moved to the lanes `move` names.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m256d MoveLanes(const double* at, __m256i move) {
  return _mm256_castps_pd(
      _mm256_permutevar8x32_ps(_mm256_loadu_ps(reinterpret_cast<const float*>(at)), move));
}

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m256i LoadLaneMove(const uint8_t* move) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(move)));
}

// The sample tables' indices and lane moves of one component of four
// columns, and their horizontal weights.
struct ColumnPicks {
  int32_t left;  // the table index the left samples' moves start at
  int32_t right;
  __m256i leftMove;
  __m256i rightMove;
  __m256d fx;
  __m256d wx;
};

// One component of four columns of one row, as Blend sums it: upper holds
// the upper source's p x wy, lower the lower source's p x fy, and leftLower
// is p01 x wx.
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m128i BlendPicked(const double* upper,
                                                                const double* lower,
                                                                const ColumnPicks& p,
                                                                __m256d leftLower, __m256d fy) {
  __m256d t = _mm256_mul_pd(MoveLanes(upper + p.right, p.rightMove), p.fx);
  t = _mm256_add_pd(t, _mm256_mul_pd(MoveLanes(upper + p.left, p.leftMove), p.wx));
  t = _mm256_add_pd(t, _mm256_mul_pd(leftLower, fy));
  t = _mm256_add_pd(t, _mm256_mul_pd(MoveLanes(lower + p.right, p.rightMove), p.fx));
  return _mm256_cvttpd_epi32(t);
}

// The samples of 16 source pixels as doubles: luma 0-3, 4-7, 8-11, 12-15,
// then U of their pairs 0-3, 4-7, then V likewise.
struct Block16 {
  __m256d values[8];
};

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE Block16 ConvertBlock16(const uint8_t* pixels) {
  const __m256i bytes = Load256(pixels);
  // Per 128-bit half (8 pixels: Y at even bytes, U at 4m + 1, V at 4m + 3),
  // four samples into the low bytes of 32-bit lanes.
  const auto pick = [&](int32_t first, int32_t stride) JPEGZOOM_KERNEL_TARGET {
    const char z = static_cast<char>(0x80);
    const char a = static_cast<char>(first), b = static_cast<char>(first + stride);
    const char c = static_cast<char>(first + 2 * stride), d = static_cast<char>(first + 3 * stride);
    return _mm256_shuffle_epi8(bytes, _mm256_setr_epi8(a, z, z, z, b, z, z, z, c, z, z, z, d, z,
                                                       z, z, a, z, z, z, b, z, z, z, c, z, z, z,
                                                       d, z, z, z));
  };
  const __m256i y0 = pick(0, 2), y1 = pick(8, 2), u = pick(1, 4), v = pick(3, 4);
  const auto low = [&](__m256i x) JPEGZOOM_KERNEL_TARGET {
    return _mm256_cvtepi32_pd(_mm256_castsi256_si128(x));
  };
  const auto high = [&](__m256i x) JPEGZOOM_KERNEL_TARGET {
    return _mm256_cvtepi32_pd(_mm256_extracti128_si256(x, 1));
  };
  return {{low(y0), low(y1), high(y0), high(y1), low(u), high(u), low(v), high(v)}};
}

// f(std::integral_constant<int32_t, i>()) for i = 0 to kCount - 1, unrolled,
// so that each source and row is known where its code is compiled.
template <int32_t kCount, class F>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void Unrolled(F&& f) {
  [&]<int32_t... i>(std::integer_sequence<int32_t, i...>)
      JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
        (f(std::integral_constant<int32_t, i>()), ...);
      }(std::make_integer_sequence<int32_t, kCount>());
}

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE const double* ComponentOf(const SampleTable& t,
                                                                       int32_t component) {
  return component == 0 ? t.luma : (component == 1 ? t.u : t.v);
}

// The chunk's tables: the lower sources' samples (for p01 x wx), and per row
// p x wy of its upper source and p x fy of its lower one.
template <int32_t kRows, int32_t kSources>
struct ChunkTables {
  SampleTable samples[kSources - 1];
  SampleTable upper[kRows];
  SampleTable lower[kRows];
};

// Where a chunk of columns from j reads: its first even pixel, and the
// blocks of 16 pixels from there its tables hold, of which the first
// wholeBlocks lie within the row.
struct Chunk {
  int32_t columns;
  int32_t firstGroup;
  int32_t first;
  int32_t blocks;
  int32_t wholeBlocks;
};

inline Chunk ChunkAt(const ZoomColumns& c, int32_t j, int32_t end) {
  Chunk chunk;
  chunk.columns = end - j < kProductChunk ? end - j : kProductChunk;
  chunk.firstGroup = (j - c.vectorBegin) / 4;
  chunk.first = c.groupFirstPixel[chunk.firstGroup] & ~1;
  const int32_t reach = c.groupFirstPixel[chunk.firstGroup + chunk.columns / 4 - 1] - chunk.first;
  const int32_t lumaBlocks = (reach + 5 + 15) / 16;
  const int32_t chromaBlocks = (reach / 2 + 4 + 7) / 8;
  chunk.blocks = lumaBlocks > chromaBlocks ? lumaBlocks : chromaBlocks;
  const int32_t inRow = (c.width - chunk.first) / 16;
  chunk.wholeBlocks = inRow < chunk.blocks ? inRow : chunk.blocks;
  return chunk;
}

// each(b, block) for the chunk's blocks of one source row. Blocks that would
// reach past the row's end are read from a copy: the moves never pick the
// samples beyond it.
template <class Each>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void ConvertChunk(const ZoomColumns& c,
                                                                const Chunk& chunk,
                                                                const uint8_t* row, Each&& each) {
  const uint8_t* pixels = row + 2 * chunk.first;
  for (int32_t b = 0; b < chunk.blocks; ++b) {
    alignas(32) uint8_t rowEnd[32];
    if (b >= chunk.wholeBlocks) {
      const int32_t left = 2 * (c.width - chunk.first - 16 * b);
      std::memset(rowEnd, 0, sizeof(rowEnd));
      if (left > 0) std::memcpy(rowEnd, pixels + 32 * b, static_cast<std::size_t>(left));
    }
    each(b, ConvertBlock16(b < chunk.wholeBlocks ? pixels + 32 * b : rowEnd));
  }
}

// Where value n of block b (Block16) goes in a table.
JPEGZOOM_ALWAYS_INLINE double* BlockPlace(SampleTable& table, int32_t b, int32_t n) {
  return n < 4 ? table.luma + 16 * b + 4 * n
               : (n < 6 ? table.u : table.v) + 8 * b + 4 * ((n - 4) & 1);
}

// The picks of the luma and of the chroma of group `group`, columns from at.
struct GroupPicks {
  ColumnPicks luma;
  ColumnPicks chroma;
  const ColumnPicks& of(int32_t component) const { return component == 0 ? luma : chroma; }
};

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE GroupPicks PicksOf(const ZoomColumns& c,
                                                                 const Chunk& chunk,
                                                                 int32_t group, int32_t at) {
  const uint8_t* moves = c.laneMoves + kLaneMoveBytes * group;
  const int32_t luma = c.groupFirstPixel[group] - chunk.first;
  const int32_t chroma = (c.groupFirstPixel[group] >> 1) - (chunk.first >> 1);
  const __m256i lumaMove = LoadLaneMove(moves + 8 * kMoveLuma);
  return {{luma, luma + 1, lumaMove, lumaMove, _mm256_loadu_pd(c.lumaFx + at),
           _mm256_loadu_pd(c.lumaWx + at)},
          {chroma, chroma, LoadLaneMove(moves + 8 * kMoveChromaLeft),
           LoadLaneMove(moves + 8 * kMoveChromaRight), _mm256_loadu_pd(c.chromaFx + at),
           _mm256_loadu_pd(c.chromaWx + at)}};
}

JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void StoreStep(uint8_t* out,
                                                             const __m128i (&values)[3][2]) {
  const auto lanes = [&](int32_t component) JPEGZOOM_KERNEL_TARGET {
    return _mm256_set_m128i(values[component][1], values[component][0]);
  };
  StorePixelPairs8(out, lanes(0), lanes(1), lanes(2));
}

template <int32_t kRows, uint32_t kShared>
JPEGZOOM_KERNEL_TARGET void ZoomRowRunProducts(const ZoomColumns& c, int32_t begin, int32_t end,
                                               const ZoomRowSources* rows, uint8_t* const* outs) {
  using Shape = RunShape<kRows, kShared>;
  constexpr int32_t kSources = Shape::kSources;
  const RunSources<kRows, kShared> run(rows);
  const auto& fy = run.fy;
  const auto& wy = run.wy;
  ChunkTables<kRows, kSources> tables;
  for (int32_t j = begin; j < end; j += kProductChunk) {
    const Chunk chunk = ChunkAt(c, j, end);
    Unrolled<kSources>([&](auto k) JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
      ConvertChunk(c, chunk, run.sources[k], [&](int32_t b, const Block16& block)
                                                 JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
        Unrolled<8>([&](auto n) JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
          const __m256d value = block.values[n];
          if constexpr (k > 0) _mm256_store_pd(BlockPlace(tables.samples[k - 1], b, n), value);
          Unrolled<kRows>([&](auto r) JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
            if constexpr (Shape::UpperSource(r) == k) {
              _mm256_store_pd(BlockPlace(tables.upper[r], b, n), _mm256_mul_pd(value, wy[r]));
            } else if constexpr (Shape::UpperSource(r) + 1 == k) {
              _mm256_store_pd(BlockPlace(tables.lower[r], b, n), _mm256_mul_pd(value, fy[r]));
            }
          });
        });
      });
    });

    for (int32_t step = 0; step < chunk.columns; step += 8) {
      __m128i blended[kRows][3][2];
      for (int32_t half = 0; half < 2; ++half) {
        const GroupPicks picks =
            PicksOf(c, chunk, chunk.firstGroup + step / 4 + half, j + step + 4 * half);
        Unrolled<3>([&](auto component) JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
          const ColumnPicks& p = picks.of(component);
          Unrolled<kSources - 1>([&](auto lowerSource) JPEGZOOM_KERNEL_TARGET
                                     JPEGZOOM_INLINE_LAMBDA {
            // p01 x wx, shared by the rows whose lower source this is.
            const __m256d leftLower = _mm256_mul_pd(
                MoveLanes(ComponentOf(tables.samples[lowerSource], component) + p.left,
                          p.leftMove),
                p.wx);
            Unrolled<kRows>([&](auto r) JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
              if constexpr (Shape::UpperSource(r) == lowerSource) {
                blended[r][component][half] =
                    BlendPicked(ComponentOf(tables.upper[r], component),
                                ComponentOf(tables.lower[r], component), p, leftLower, fy[r]);
              }
            });
          });
        });
      }
      for (int32_t r = 0; r < kRows; ++r) StoreStep(outs[r] + 2 * (j + step), blended[r]);
    }
  }
}

// A row without a lower row, as BlendHorizontal sums it: the samples are
// converted once each and moved to the columns.
JPEGZOOM_KERNEL_TARGET void ZoomRowHorizontalProducts(const ZoomColumns& columns, int32_t begin,
                                                      int32_t end, const uint8_t* row,
                                                      uint8_t* out) {
  // A copy, which the stores to the row cannot reach: the tables' pointers
  // then stay in registers.
  const ZoomColumns c = columns;
  SampleTable samples;
  for (int32_t j = begin; j < end; j += kProductChunk) {
    const Chunk chunk = ChunkAt(c, j, end);
    ConvertChunk(c, chunk, row, [&](int32_t b, const Block16& block)
                                    JPEGZOOM_KERNEL_TARGET JPEGZOOM_INLINE_LAMBDA {
      for (int32_t n = 0; n < 8; ++n) _mm256_store_pd(BlockPlace(samples, b, n), block.values[n]);
    });
    for (int32_t step = 0; step < chunk.columns; step += 8) {
      __m128i blended[3][2];
      for (int32_t half = 0; half < 2; ++half) {
        const GroupPicks picks =
            PicksOf(c, chunk, chunk.firstGroup + step / 4 + half, j + step + 4 * half);
        for (int32_t component = 0; component < 3; ++component) {
          const ColumnPicks& p = picks.of(component);
          const double* values = ComponentOf(samples, component);
          blended[component][half] = _mm256_cvttpd_epi32(
              _mm256_add_pd(_mm256_mul_pd(MoveLanes(values + p.right, p.rightMove), p.fx),
                            _mm256_mul_pd(MoveLanes(values + p.left, p.leftMove), p.wx)));
        }
      }
      StoreStep(out + 2 * (j + step), blended);
    }
  }
}
