// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_ROW_WRITER_H
#define JPEGZOOM_ZOOM_ZOOM_ROW_WRITER_H

#include <cstdint>

#include "support/cpu_features.h"
#include "support/function_ref.h"
#include "support/heap_buffer.h"
#include "support/typed_storage.h"
#include "zoom/dyadic/zoom_dyadic_rows.h"
#include "zoom/general/zoom_row_kernels.h"
#include "zoom/zoom_columns.h"
#include "zoom/zoom_kernels.h"
#include "zoom/zoom_window.h"

namespace jpegzoom {

// Source rows (clamped into the frame) and vertical weights of one output row.
// With fy = 0 the lower row has no weight, so it is taken to be the upper one.
struct RowPlan {
  int32_t upper;
  int32_t lower;
  double fy;
  double wy;
};

inline bool SameSources(const RowPlan& a, const RowPlan& b) {
  return a.upper == b.upper && a.lower == b.lower && a.fy == b.fy;
}
inline int32_t LowestRead(const RowPlan& plan) {
  return plan.upper < plan.lower ? plan.upper : plan.lower;
}
inline int32_t HighestRead(const RowPlan& plan) {
  return plan.upper > plan.lower ? plan.upper : plan.lower;
}

// k = 1 from the corner: every fraction is 0 and each pixel is its own source.
inline bool IsIdentityZoom(int32_t width, const ZoomWindow& window) {
  return window.right - window.left == width && (window.left & ~1) == 0 && window.top == 0;
}

// Source row r of the frame being zoomed, 2 x width bytes.
using SourceRowFn = FunctionRef<const uint8_t*(int32_t)>;

// The output rows of one zoom of a width x height frame (width, height > 0),
// written in whatever order the caller needs, from source rows it hands over
// row by row: what every row shares (column tables, row plans, the kernels of
// one instruction set) is prepared once.
class ZoomRowWriter {
 public:
  ZoomRowWriter(int32_t width, int32_t height, const ZoomWindow& window, SimdLevel level);
  ZoomRowWriter(const ZoomRowWriter&) = delete;
  ZoomRowWriter& operator=(const ZoomRowWriter&) = delete;

  // False when working memory could not be obtained.
  bool ok() const { return ok_; }
  const RowPlan& plan(int32_t i) const { return plans_.data()[i]; }

  // Output row i.
  void WriteRow(int32_t i, SourceRowFn source, uint8_t* out);

  // How many rows from `first` on, going by `step` (-1 up, +1 down) and not
  // reaching `end`, go through the row-run kernel together: none of them is a
  // copy of the row before `first`, and, when the output is the source frame
  // itself, none reads a row the run rewrites.
  int32_t RunLength(int32_t first, int32_t step, int32_t end, bool readsOwnOutput) const;

  // Output rows [top, top + count) as found by RunLength, into outs.
  void WriteRun(int32_t top, int32_t count, SourceRowFn source, uint8_t* const* outs);

  // Output rows [first, first + count) into outs, into memory that is not the
  // source's: rows with the same sources as the one above are copied.
  void WriteRowsDown(int32_t first, int32_t count, SourceRowFn source, uint8_t* const* outs);

 private:
  int32_t width_;
  int32_t height_;
  ZoomKernels kernels_;
  double step_;
  int32_t dyadicBits_;
  HeapArray<RowPlan> plans_;
  HeapBuffer columnStorage_;
  HeapBuffer dyadicStorage_;
  bool ok_;
  ZoomColumns columns_{};
  DyadicRows dyadic_{};
};

}  // namespace jpegzoom

#endif
