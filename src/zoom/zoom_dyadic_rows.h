#ifndef JPEGZOOM_ZOOM_ZOOM_DYADIC_ROWS_H
#define JPEGZOOM_ZOOM_ZOOM_DYADIC_ROWS_H

#include <cstddef>
#include <cstdint>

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

// Vertical weights of an output row, as multiples of 1 / 2^m, and 2m.
struct DyadicVerticalWeights {
  uint16_t wy;
  uint16_t fy;
  int32_t shift;
};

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
};

void BlendRowHorizontallyScalar(const DyadicRows& rows, const uint8_t* row, uint16_t* blend);
void BlendRowsVerticallyScalar(const DyadicRows& rows, const uint16_t* upper,
                               const uint16_t* lower, DyadicVerticalWeights w, uint8_t* out);
#if defined(JPEGZOOM_X86)
void BlendRowHorizontallyShuffled(const DyadicRows& rows, const uint8_t* row, uint16_t* blend);
void BlendRowsVerticallySse2(const DyadicRows& rows, const uint16_t* upper,
                             const uint16_t* lower, DyadicVerticalWeights w, uint8_t* out);
void BlendRowsVerticallyAvx2(const DyadicRows& rows, const uint16_t* upper,
                             const uint16_t* lower, DyadicVerticalWeights w, uint8_t* out);
#endif

// Integer column weights and the horizontal blends of the two most recently
// used source rows.
struct DyadicRows {
  DyadicKernels kernels;
  const ZoomColumns* columns;
  int32_t bits;
  uint16_t* lumaWx;
  uint16_t* lumaFx;
  uint16_t* chromaWx;
  uint16_t* chromaFx;
  // Per cache slot: the source row it holds (-1 none), then Y, U and V blends.
  int32_t cachedRow[2];
  uint16_t* blends[2];
  // Per group of 8 columns, for the byte-shuffle kernel: the 16-byte windows
  // of the row that hold all of the group's luma and chroma samples (-1 when
  // they do not fit one), the shuffles that pick (left, right) sample pairs
  // out of them, and the (left, right) weights as bytes.
  int32_t* lumaWindow;
  int32_t* chromaWindow;
  uint8_t* shuffles;  // 48 bytes a group: luma, U, V
  uint8_t* weights;   // 32 bytes a group: luma, chroma
};

std::size_t DyadicRowsBytes(int32_t width);

DyadicRows BuildDyadicRows(uint8_t* storage, const ZoomColumns& columns, int32_t bits,
                           DyadicKernels kernels);

// Writes one output row from source rows upper and lower (of rowBytes each
// in source) with the vertical fraction fy.
void ZoomRowDyadic(DyadicRows& rows, const uint8_t* source, std::size_t rowBytes, int32_t upper,
                   int32_t lower, double fy, uint8_t* out);

}  // namespace jpegzoom

#endif
