// SPDX-License-Identifier: BSD-3-Clause
#include "zoom/dyadic/zoom_dyadic_rows.h"

#include <cmath>
#include <new>

#include "support/typed_storage.h"
#include "zoom/dyadic/zoom_dyadic_shuffle_plan.h"

namespace jpegzoom {
namespace {

// Resamples rows of packed Y U Y V bytes with integer arithmetic in two passes: a source row is
// blended across into 16-bit Y, U and V sums, then two such sets are blended down into output
// bytes. BuildDyadicRows lays the tables out in the caller's storage, and ZoomRowDyadic then
// drives the chosen kernels once per output row. The blends are cached in DyadicRows by row number
// alone, so one object serves one image and calls on it must not overlap.
constexpr int32_t kMaxBits = 4;  // keeps every vertical sum below 2^16

// Returns the blend of a source row, computing it only on a miss. The row named by keep is not
// evicted, so the caller can hold both pointers: with rows 4 and 5 cached, asking for 6 while
// keeping 5 overwrites the slot of 4.
const uint16_t* CachedBlend(DyadicRows& rows, const uint8_t* bytes, int32_t row, int32_t keep) {
  for (int s = 0; s < 2; ++s) {
    if (rows.cachedRow[s] == row) return rows.blends[s];
  }
  const int s = rows.cachedRow[0] == keep ? 1 : 0;
  rows.kernels.horizontal(rows, bytes, rows.blends[s]);
  rows.cachedRow[s] = row;
  return rows.blends[s];
}

template <VerticalMix kMix>
void BlendColumnsVerticallyMixed(const DyadicRows& rows, const uint16_t* a, const uint16_t* b,
                                 DyadicVerticalWeights w, int32_t begin, uint8_t* out) {
  const int32_t n = rows.columns->width;
  const int32_t shift = MixShift(kMix, w);
  // Element i of the Y (plane 0), U (1) or V (2) blends.
  auto at = [&](int32_t plane, int32_t i) -> uint32_t {
    // The three components lie one after another, n sums each, so U starts at n and V at 2n.
    const int32_t k = plane * n + i;
    if constexpr (kMix == VerticalMix::kUpperOnly) {
      return static_cast<uint32_t>(a[k]) >> shift;
    } else if constexpr (kMix == VerticalMix::kEqual) {
      return static_cast<uint32_t>(a[k] + b[k]) >> shift;
    } else {
      // With 2 bits and weights 3 and 1, samples 100 and 200 are stored as 400 and 800, and (1200
      // + 800) >> 4 gives 125.
      return static_cast<uint32_t>(a[k] * w.wy + b[k] * w.fy) >> shift;
    }
  };
  // Pixels go out in pairs that share U and V, so begin and the width must be even.
  for (int32_t j = begin; j < n; j += 2) {
    out[2 * j] = static_cast<uint8_t>(at(0, j));
    // Each chroma value is floored before the pair is averaged and floored again; averaging the
    // raw sums first could give a different byte.
    out[2 * j + 1] = static_cast<uint8_t>((at(1, j) + at(1, j + 1)) >> 1);
    out[2 * j + 2] = static_cast<uint8_t>(at(0, j + 1));
    out[2 * j + 3] = static_cast<uint8_t>((at(2, j) + at(2, j + 1)) >> 1);
  }
}

}  // namespace

void BlendColumnsHorizontally(const DyadicRows& rows, const uint8_t* row, int32_t begin,
                              int32_t end, uint16_t* blend) {
  const ZoomColumns& c = *rows.columns;
  uint16_t* y = blend;
  uint16_t* u = blend + c.width;
  uint16_t* v = blend + 2 * c.width;
  for (int32_t j = begin; j < end; ++j) {
    const int32_t cl = c.chromaLeft[j], cr = c.chromaRight[j];
    const int16_t* lw = rows.lumaWeights + 2 * j;
    const int16_t* cw = rows.chromaWeights + 2 * j;
    y[j] = static_cast<uint16_t>(row[c.lumaLeft[j]] * lw[0] + row[c.lumaRight[j]] * lw[1]);
    u[j] = static_cast<uint16_t>(row[cl] * cw[0] + row[cr] * cw[1]);
    // The chroma offsets point at U bytes, and V of the same pair lies two bytes on.
    v[j] = static_cast<uint16_t>(row[cl + 2] * cw[0] + row[cr + 2] * cw[1]);
  }
}

void BlendColumnsVertically(const DyadicRows& rows, const uint16_t* upper, const uint16_t* lower,
                            DyadicVerticalWeights w, int32_t begin, uint8_t* out) {
  // The weighted form also covers the other two mixes with equal results, but it reads the lower
  // blend even when fy is 0.
  BlendColumnsVerticallyMixed<VerticalMix::kWeighted>(rows, upper, lower, w, begin, out);
}

void BlendRowHorizontallyScalar(const DyadicRows& rows, const uint8_t* row, uint16_t* blend) {
  BlendColumnsHorizontally(rows, row, 0, rows.columns->width, blend);
}

void BlendRowsVerticallyScalar(const DyadicRows& rows, const uint16_t* upper,
                               const uint16_t* lower, DyadicVerticalWeights w, uint8_t* out) {
  WithMix(w, [&](auto mix) {
    BlendColumnsVerticallyMixed<decltype(mix)::value>(rows, upper, lower, w, 0, out);
  });
}

int32_t DyadicStepBits(double k) {
  // Written as a negation so that NaN is rejected too.
  if (!(k >= 0.0 && k <= 1.0)) return -1;
  // The smallest fit wins: 0.375 becomes 0.75, 1.5, then 3, giving 3 bits, while 1/3 never becomes
  // whole.
  for (int32_t bits = 0; bits <= kMaxBits; ++bits) {
    const double scaled = std::ldexp(k, bits);
    if (scaled == std::floor(scaled)) return bits;
  }
  return -1;
}

namespace {

// Two cached Y, U and V blends and two pairs of weights; a multiple of 8
// bytes for an even width, so the shuffle plan can follow.
std::size_t RowTablesBytes(int32_t width) {
  const auto n = static_cast<std::size_t>(width);
  // This comes to 20 bytes a column and must match what BuildDyadicRows carves.
  return n * sizeof(uint16_t) * 2 * 3 + n * sizeof(int16_t) * 2 * 2;
}

}  // namespace

std::size_t DyadicRowsBytes(int32_t width, const DyadicKernels& kernels) {
  return RowTablesBytes(width) +
         (kernels.shufflePlan ? sizeof(ShufflePlan) + ShufflePlanBytes(width) : 0);
}

DyadicRows BuildDyadicRows(uint8_t* storage, const ZoomColumns& columns, double k, int32_t bits,
                           DyadicKernels kernels) {
  DyadicRows rows;
  rows.kernels = kernels;
  // Only the address is kept, so the columns, like the storage, must outlive the result.
  rows.columns = &columns;
  rows.bits = bits;
  const int32_t n = columns.width;
  ArrayCarver carve(storage);
  rows.blends[0] = carve.Take<uint16_t>(3 * n);
  rows.blends[1] = carve.Take<uint16_t>(3 * n);
  // No source row is numbered -1, so the first lookup blends.
  rows.cachedRow[0] = rows.cachedRow[1] = -1;
  rows.lumaWeights = carve.Take<int16_t>(2 * n);
  rows.chromaWeights = carve.Take<int16_t>(2 * n);
  rows.shuffle = nullptr;
  // Multiplying by a power of two is exact, like ldexp, and far cheaper.
  const double scale = static_cast<double>(1 << bits);
  for (int32_t j = 0; j < n; ++j) {
    rows.lumaWeights[2 * j] = static_cast<int16_t>(columns.lumaWx[j] * scale);
    rows.lumaWeights[2 * j + 1] = static_cast<int16_t>(columns.lumaFx[j] * scale);
    rows.chromaWeights[2 * j] = static_cast<int16_t>(columns.chromaWx[j] * scale);
    rows.chromaWeights[2 * j + 1] = static_cast<int16_t>(columns.chromaFx[j] * scale);
  }
  if (kernels.shufflePlan) {
    uint8_t* planStorage = carve.rest();
    ShufflePlan* plan = new (planStorage) ShufflePlan;
    // Has to follow the weight loop, because the plan copies those weights.
    BuildShufflePlan(*plan, planStorage + sizeof(ShufflePlan), rows, k);
    rows.shuffle = plan;
  }
  return rows;
}

void ZoomRowDyadic(DyadicRows& rows, const uint8_t* upperRow, int32_t upper,
                   const uint8_t* lowerRow, int32_t lower, double fy, uint8_t* out) {
  const uint16_t* a = CachedBlend(rows, upperRow, upper, lower);
  const uint16_t* b = CachedBlend(rows, lowerRow, lower, upper);
  // The product is whole, so the cast loses nothing: fy 0.25 with 2 bits gives 1, and the upper
  // weight is 4 - 1 = 3.
  const auto fyScaled = static_cast<uint16_t>(fy * static_cast<double>(1 << rows.bits));
  rows.kernels.vertical(rows, a, b,
                        {static_cast<uint16_t>((1 << rows.bits) - fyScaled), fyScaled,
                         2 * rows.bits},
                        out);
}

}  // namespace jpegzoom
