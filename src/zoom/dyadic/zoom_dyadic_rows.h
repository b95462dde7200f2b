// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_DYADIC_ROWS_H
#define JPEGZOOM_ZOOM_ZOOM_DYADIC_ROWS_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "support/target_attributes.h"
#include "zoom/zoom_columns.h"

namespace jpegzoom {

// When the step k in [0, 1] is a multiple of 1 / 2^m with m <= 4 (k = 1/2 for
// a 2x zoom), every fraction and weight is a multiple of 1 / 2^m, so each
// product in a blend has at most 8 + 2 (m + 1) significant bits and each
// partial sum at most 9 + 2m: the double blend is exact, and truncating it is
// the floor of the exact sum. That floor is computed here in integers,
// separably: each source row is blended horizontally once (sum x 2^m) and
// reused by every output row that reads it, then pairs of such rows are
// blended vertically and shifted down by 2m.

// m for the step k, or -1 when k does not qualify.
int32_t DyadicStepBits(double k);

struct DyadicRows;
struct ShufflePlan;  // zoom_dyadic_shuffle_plan.h, for the AVX2 kernel only

// Vertical weights of an output row, as multiples of 1 / 2^m, and 2m.
struct DyadicVerticalWeights {
  uint16_t wy;
  uint16_t fy;
  int32_t shift;
};

// How an output row mixes its two source rows. With fy = 0 only the upper row
// counts (its weight 2^m folds into the shift); with wy = fy = 2^(m-1) the
// rows are summed. Both give the weighted floor without a multiply.
enum class VerticalMix { kUpperOnly, kEqual, kWeighted };

inline VerticalMix MixOf(DyadicVerticalWeights w) {
  if (w.fy == 0) return VerticalMix::kUpperOnly;
  return w.fy == w.wy ? VerticalMix::kEqual : VerticalMix::kWeighted;
}

// The shift that follows the mix: 2m less the weight's power of two.
inline int32_t MixShift(VerticalMix mix, DyadicVerticalWeights w) {
  switch (mix) {
    case VerticalMix::kUpperOnly: return w.shift / 2;
    case VerticalMix::kEqual: return w.shift / 2 + 1;
    case VerticalMix::kWeighted: break;
  }
  return w.shift;
}

// Calls body with the row's mix as a compile-time constant, so that each
// vertical kernel is instantiated once per mix.
template <typename Body>
void WithMix(DyadicVerticalWeights w, Body body) {
  switch (MixOf(w)) {
    case VerticalMix::kUpperOnly:
      body(std::integral_constant<VerticalMix, VerticalMix::kUpperOnly>{});
      return;
    case VerticalMix::kEqual:
      body(std::integral_constant<VerticalMix, VerticalMix::kEqual>{});
      return;
    case VerticalMix::kWeighted:
      body(std::integral_constant<VerticalMix, VerticalMix::kWeighted>{});
      return;
  }
}

// The horizontal blends of a whole source row into Y, U and V arrays, and the
// vertical blend of two such rows into a whole output row.
using DyadicHorizontalKernel = void (*)(const DyadicRows& rows, const uint8_t* row,
                                        uint16_t* blend);
using DyadicVerticalKernel = void (*)(const DyadicRows& rows, const uint16_t* upper,
                                      const uint16_t* lower, DyadicVerticalWeights w,
                                      uint8_t* out);
struct DyadicKernels {
  DyadicHorizontalKernel horizontal;
  DyadicVerticalKernel vertical;
  bool shufflePlan = false;  // the horizontal kernel reads DyadicRows::shuffle
};

void BlendRowHorizontallyScalar(const DyadicRows& rows, const uint8_t* row, uint16_t* blend);
void BlendRowsVerticallyScalar(const DyadicRows& rows, const uint16_t* upper,
                               const uint16_t* lower, DyadicVerticalWeights w, uint8_t* out);
#if defined(JPEGZOOM_X86)
void BlendRowHorizontallySse2(const DyadicRows& rows, const uint8_t* row, uint16_t* blend);
void BlendRowsVerticallySse2(const DyadicRows& rows, const uint16_t* upper,
                             const uint16_t* lower, DyadicVerticalWeights w, uint8_t* out);
void BlendRowHorizontallyShuffled(const DyadicRows& rows, const uint8_t* row, uint16_t* blend);
void BlendRowsVerticallyAvx2(const DyadicRows& rows, const uint16_t* upper,
                             const uint16_t* lower, DyadicVerticalWeights w, uint8_t* out);
#elif defined(JPEGZOOM_ARM64)
void BlendRowHorizontallyNeon(const DyadicRows& rows, const uint8_t* row, uint16_t* blend);
void BlendRowsVerticallyNeon(const DyadicRows& rows, const uint16_t* upper,
                             const uint16_t* lower, DyadicVerticalWeights w, uint8_t* out);
#endif

// The portable blends of columns [begin, end) of a source row, and of output
// columns [begin, width) of a row, that the vector kernels leave to the end.
void BlendColumnsHorizontally(const DyadicRows& rows, const uint8_t* row, int32_t begin,
                              int32_t end, uint16_t* blend);
void BlendColumnsVertically(const DyadicRows& rows, const uint16_t* upper, const uint16_t* lower,
                            DyadicVerticalWeights w, int32_t begin, uint8_t* out);

// Integer column weights and the horizontal blends of the two most recently
// used source rows.
struct DyadicRows {
  DyadicKernels kernels;
  const ZoomColumns* columns;
  int32_t bits;
  // Per column, the weights of its left and right samples side by side, as
  // multiples of 1 / 2^m.
  int16_t* lumaWeights;
  int16_t* chromaWeights;
  // Per cache slot: the source row it holds (-1 none), then Y, U and V blends.
  int32_t cachedRow[2];
  uint16_t* blends[2];
  // Built only for kernels that ask for it; null otherwise.
  const ShufflePlan* shuffle;
};

std::size_t DyadicRowsBytes(int32_t width, const DyadicKernels& kernels);

// For the step k, which is a multiple of 1 / 2^bits, in storage of
// DyadicRowsBytes(width, kernels) bytes, suitably aligned for pointers.
DyadicRows BuildDyadicRows(uint8_t* storage, const ZoomColumns& columns, double k, int32_t bits,
                           DyadicKernels kernels);

// Writes one output row from source rows upper and lower, whose bytes are at
// upperRow and lowerRow, with the vertical fraction fy.
void ZoomRowDyadic(DyadicRows& rows, const uint8_t* upperRow, int32_t upper,
                   const uint8_t* lowerRow, int32_t lower, double fy, uint8_t* out);

}  // namespace jpegzoom

#endif
