// SPDX-License-Identifier: BSD-3-Clause
#include "zoom/zoom_row_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "zoom/bilinear_blend.h"

namespace jpegzoom {
namespace {

// Maps output row i to the position k * i below the window's top; the whole part picks the source
// rows and the fraction gives the weights. With k = 0.4, top = 10 and i = 3, sy is about 1.2, so
// rows 11 and 12 blend with fy near 0.2 and wy near 0.8.
RowPlan PlanRow(int32_t i, double k, int32_t top, int32_t height) {
  const double sy = k * static_cast<double>(i);
  const int32_t e = static_cast<int32_t>(sy);
  const double fy = sy - e;
  const int32_t upper = Clamp(top + e, height - 1);
  // At the bottom edge both rows can clamp to height - 1 while fy stays nonzero, so equal rows do
  // not imply fy == 0.
  return {upper, fy == 0.0 ? upper : Clamp(top + e + 1, height - 1), fy, 1.0 - fy};
}

// The kernel advances in whole groups of columns, so it gets only [vectorBegin, vectorEnd); the
// scalar loop fills the columns on either side.
void ZoomRow(const ZoomColumns& columns, ZoomRowKernel vectorKernel, const ZoomRowSources& row,
             uint8_t* out) {
  ZoomRowScalar(columns, 0, columns.vectorBegin, row, out);
  vectorKernel(columns, columns.vectorBegin, columns.vectorEnd, row, out);
  ZoomRowScalar(columns, columns.vectorEnd, columns.width, row, out);
}

void ZoomRowRun(const ZoomColumns& columns, ZoomRowRunKernel vectorKernel,
                const ZoomRowSources* rows, int32_t count, uint32_t shared, uint8_t* const* outs) {
  for (int32_t r = 0; r < count; ++r) {
    ZoomRowScalar(columns, 0, columns.vectorBegin, rows[r], outs[r]);
  }
  vectorKernel(columns, columns.vectorBegin, columns.vectorEnd, rows, count, shared, outs);
  for (int32_t r = 0; r < count; ++r) {
    ZoomRowScalar(columns, columns.vectorEnd, columns.width, rows[r], outs[r]);
  }
}

// How the source rows of `lower`, the output row below `upper`, follow from
// those of `upper` in a run of the row-run kernel: shared, chained or neither.
// With horizontalFirst, a row without a lower row followed by one that starts
// at its row takes that row's lower row, weightless, and shares it.
enum class RunStep { kShared, kChained, kNone };

// Takes adjacent output rows, the topmost first. With k = 0.4 and top = 0, rows 1 and 2 both blend
// source rows 0 and 1 (shared), while row 3 blends 1 and 2 (chained).
RunStep StepBetween(const RowPlan& upper, const RowPlan& lower, bool horizontalFirst) {
  // A weightless row can therefore only be a run's topmost, and rows with identical sources stay
  // out of runs because copying them is cheaper.
  if (lower.fy == 0.0 || SameSources(upper, lower)) return RunStep::kNone;
  if (upper.fy == 0.0) {
    return horizontalFirst && lower.upper == upper.upper ? RunStep::kShared : RunStep::kNone;
  }
  if (lower.upper == upper.upper && lower.lower == upper.lower) return RunStep::kShared;
  return lower.upper == upper.lower ? RunStep::kChained : RunStep::kNone;
}

}  // namespace

ZoomRowWriter::ZoomRowWriter(int32_t width, int32_t height, const ZoomWindow& window,
                             SimdLevel level)
    : width_(width),
      height_(height),
      kernels_(SelectZoomKernels(level)),
      step_(ZoomStep(window, width)),
      dyadicBits_(DyadicStepBits(step_)),
      plans_(static_cast<std::size_t>(height)),
      columnStorage_(ZoomColumnsBytes(width)),
      dyadicStorage_(dyadicBits_ >= 0 ? DyadicRowsBytes(width, kernels_.dyadic) : 0),
      ok_(plans_.ok() && columnStorage_.ok() && dyadicStorage_.ok()) {
  if (!ok_) return;
  for (int32_t i = 0; i < height; ++i) plans_.data()[i] = PlanRow(i, step_, window.top, height);
  // Clearing the low bit starts the window on a whole pixel pair, which shares one U and V: left =
  // 7 becomes 6.
  columns_ = BuildZoomColumns(columnStorage_.data(), width, step_, window.left & ~1);
  // Reads columns_, so it must follow BuildZoomColumns; negative bits mean the step has no dyadic
  // form.
  if (dyadicBits_ >= 0) {
    dyadic_ = BuildDyadicRows(dyadicStorage_.data(), columns_, step_, dyadicBits_,
                              kernels_.dyadic);
  }
}

void ZoomRowWriter::WriteRow(int32_t i, SourceRowFn source, uint8_t* out) {
  const RowPlan& p = plan(i);
  const uint8_t* upper = source(p.upper);
  const uint8_t* lower = p.lower == p.upper ? upper : source(p.lower);
  if (dyadicBits_ >= 0) {
    ZoomRowDyadic(dyadic_, upper, p.upper, lower, p.lower, p.fy, out);
  } else {
    ZoomRow(columns_, kernels_.vectorRow, ZoomRowSources{upper, lower, p.fy, p.wy}, out);
  }
}

// Rows written up read only rows at or above themselves, rows written down
// only rows at or below, so the reads nearest the run's growing end decide.
int32_t ZoomRowWriter::RunLength(int32_t first, int32_t step, int32_t end,
                                 bool readsOwnOutput) const {
  const int32_t before = first - step;
  if (kernels_.vectorRun == nullptr || dyadicBits_ >= 0 ||
      (before >= 0 && before < height_ && SameSources(plan(first), plan(before)))) {
    // A duplicate of the row just before is left to the caller, which can copy it.
    return 1;
  }
  const auto nearestRead = [&](const RowPlan& p) {
    return step < 0 ? HighestRead(p) : LowestRead(p);
  };
  int32_t last = first;
  // The read closest to the rows still to be added: the highest when going up, the lowest when
  // going down.
  int32_t reach = nearestRead(plan(first));
  while (std::abs(last - first) + 1 < kernels_.longestRun && last + step != end) {
    const int32_t next = last + step;
    if (StepBetween(plan(std::min(last, next)), plan(std::max(last, next)),
                    kernels_.horizontalFirst) == RunStep::kNone) {
      break;
    }
    const int32_t read = nearestRead(plan(next));
    const int32_t nextReach = step < 0 ? std::max(reach, read) : std::min(reach, read);
    // Growing up from row 20 with reads up to row 18, row 19 may join, but row 18 may not: the run
    // would overwrite a row it still reads.
    if (readsOwnOutput && (step < 0 ? nextReach >= next : nextReach <= next)) break;
    reach = nextReach;
    last = next;
  }
  return std::abs(last - first) + 1;
}

// Needs count from 2 to kMaxRowRun, since rows[1] is read below even if the first row has no lower
// row.
void ZoomRowWriter::WriteRun(int32_t top, int32_t count, SourceRowFn source,
                             uint8_t* const* outs) {
  ZoomRowSources rows[kMaxRowRun]{};
  uint32_t shared = 0;
  for (int32_t r = 0; r < count; ++r) {
    const RowPlan& p = plan(top + r);
    rows[r] = ZoomRowSources{source(p.upper), source(p.lower), p.fy, p.wy};
    if (r > 0 && StepBetween(plan(top + r - 1), p, kernels_.horizontalFirst) == RunStep::kShared) {
      // Four rows that go shared, chained, shared give binary 101, or 5.
      shared |= 1u << (r - 1);
    }
  }
  // A first row without a lower row (only the first can be one).
  if (rows[0].fy == 0.0) rows[0].lower = rows[1].lower;
  ZoomRowRun(columns_, kernels_.vectorRun, rows, count, shared, outs);
}

void ZoomRowWriter::WriteRowsDown(int32_t first, int32_t count, SourceRowFn source,
                                  uint8_t* const* outs) {
  const std::size_t rowBytes = 2 * static_cast<std::size_t>(width_);
  for (int32_t r = 0; r < count;) {
    const int32_t i = first + r;
    // The r > 0 test matters because the row above `first` has no buffer in outs to copy from.
    if (r > 0 && SameSources(plan(i), plan(i - 1))) {
      std::memcpy(outs[r], outs[r - 1], rowBytes);
      ++r;
      continue;
    }
    // Outputs never overlap the source here, so the run needs no limit on what it reads.
    const int32_t run = RunLength(i, 1, first + count, false);
    if (run > 1) {
      WriteRun(i, run, source, outs + r);
    } else {
      WriteRow(i, source, outs[r]);
    }
    r += run;
  }
}

}  // namespace jpegzoom
