// SPDX-License-Identifier: BSD-3-Clause
#include "zoom/zoom_yuy2_fast.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "support/heap_buffer.h"
#include "support/typed_storage.h"
#include "zoom/bilinear_blend.h"
#include "zoom/zoom_columns.h"
#include "zoom/zoom_dyadic_rows.h"
#include "zoom/zoom_row_kernels.h"

namespace jpegzoom {
namespace {

struct Kernels {
  ZoomRowKernel vectorRow;
  DyadicKernels dyadic;
  ZoomRowRunKernel vectorRun;  // or none
};

// The one place where the instruction set picks the kernels.
Kernels SelectKernels(SimdLevel level) {
#if defined(JPEGZOOM_X86)
  if (level == SimdLevel::kAvx512) {
    return {ZoomRowAvx512, {BlendRowHorizontallyShuffled, BlendRowsVerticallyAvx2, true},
            ZoomRowRunAvx512};
  }
  if (level == SimdLevel::kAvx2) {
    return {ZoomRowAvx2, {BlendRowHorizontallyShuffled, BlendRowsVerticallyAvx2, true},
            ZoomRowRunAvx2};
  }
  if (level == SimdLevel::kSse2) {
    return {ZoomRowSse2, {BlendRowHorizontallySse2, BlendRowsVerticallySse2}, ZoomRowRunSse2};
  }
#elif defined(JPEGZOOM_ARM64)
  if (level == SimdLevel::kNeon) {
    return {ZoomRowNeon, {BlendRowHorizontallyNeon, BlendRowsVerticallyNeon}, ZoomRowRunNeon};
  }
#else
  (void)level;
#endif
  return {ZoomRowScalar, {BlendRowHorizontallyScalar, BlendRowsVerticallyScalar}, nullptr};
}

// Source rows (clamped into the frame) and vertical weights of one output row.
// With fy = 0 the lower row has no weight, so it is taken to be the upper one.
struct RowPlan {
  int32_t upper;
  int32_t lower;
  double fy;
  double wy;
};

RowPlan PlanRow(int32_t i, double k, int32_t top, int32_t height) {
  const double sy = k * static_cast<double>(i);
  const int32_t e = static_cast<int32_t>(sy);
  const double fy = sy - e;
  const int32_t upper = Clamp(top + e, height - 1);
  return {upper, fy == 0.0 ? upper : Clamp(top + e + 1, height - 1), fy, 1.0 - fy};
}

bool SameSources(const RowPlan& a, const RowPlan& b) {
  return a.upper == b.upper && a.lower == b.lower && a.fy == b.fy;
}

int32_t LowestRead(const RowPlan& plan) { return std::min(plan.upper, plan.lower); }
int32_t HighestRead(const RowPlan& plan) { return std::max(plan.upper, plan.lower); }

// The order that lets a zoom rewrite its own frame: rows [split, height),
// each of which reads only rows at or above itself, bottom-up, then rows
// [0, split), each reading only rows at or below itself, top-down. The top
// rows may read a few rows of the lower part, [split, heldEnd): those are
// written aside and put in place last. Windows that start at the top have
// split 0; windows lower down read below themselves near the top of the
// frame and above themselves further down.
struct RowOrder {
  bool possible;
  int32_t split;
  int32_t heldEnd;
};

RowOrder OrderRows(const RowPlan* plans, int32_t height) {
  int32_t split = height;
  while (split > 0 && HighestRead(plans[split - 1]) <= split - 1) --split;
  int32_t heldEnd = split;
  for (int32_t i = 0; i < split; ++i) {
    if (LowestRead(plans[i]) < i) return {false, 0, 0};
    heldEnd = std::max(heldEnd, HighestRead(plans[i]) + 1);
  }
  return {true, split, std::min(heldEnd, height)};
}

void ZoomRow(const ZoomColumns& columns, ZoomRowKernel vectorKernel, const ZoomRowSources& row,
             uint8_t* out) {
  ZoomRowScalar(columns, 0, columns.vectorBegin, row, out);
  vectorKernel(columns, columns.vectorBegin, columns.vectorEnd, row, out);
  ZoomRowScalar(columns, columns.vectorEnd, columns.width, row, out);
}

void ZoomRowRun(const ZoomColumns& columns, ZoomRowRunKernel vectorKernel,
                const ZoomRowSources* rows, int32_t count, uint32_t shared, uint8_t* const* outs) {
  for (int32_t r = 0; r < count; ++r) ZoomRowScalar(columns, 0, columns.vectorBegin, rows[r], outs[r]);
  vectorKernel(columns, columns.vectorBegin, columns.vectorEnd, rows, count, shared, outs);
  for (int32_t r = 0; r < count; ++r) {
    ZoomRowScalar(columns, columns.vectorEnd, columns.width, rows[r], outs[r]);
  }
}

// How the source rows of `lower`, the output row below `upper`, follow from
// those of `upper` in a run of the row-run kernel: shared, chained or neither.
enum class RunStep { kShared, kChained, kNone };

RunStep StepBetween(const RowPlan& upper, const RowPlan& lower) {
  if (upper.fy == 0.0 || lower.fy == 0.0 || SameSources(upper, lower)) return RunStep::kNone;
  if (lower.upper == upper.upper && lower.lower == upper.lower) return RunStep::kShared;
  return lower.upper == upper.lower ? RunStep::kChained : RunStep::kNone;
}

}  // namespace

int32_t ZoomYuy2AtLevel(const uint8_t* frame, uint8_t* target, int32_t width, int32_t height,
                        ZoomWindow window, SimdLevel level) {
  if (width <= 0 || height <= 0) return 0;
  const int32_t leftEven = window.left & ~1;
  const int32_t span = window.right - window.left;
  const std::size_t rowBytes = 2 * static_cast<std::size_t>(width);
  // k = 1 from the corner: every fraction is 0 and each pixel is its own source.
  if (span == width && leftEven == 0 && window.top == 0) {
    if (target != frame) std::memcpy(target, frame, rowBytes * static_cast<std::size_t>(height));
    return 0;
  }

  const double k = static_cast<double>(span) / static_cast<double>(width);
  HeapArray<RowPlan> planStorage(static_cast<std::size_t>(height));
  HeapBuffer columnStorage(ZoomColumnsBytes(width));
  HeapBuffer rowBuffer(rowBytes);
  const int32_t dyadicBits = DyadicStepBits(k);
  const Kernels kernels = SelectKernels(level);
  HeapBuffer dyadicStorage(dyadicBits >= 0 ? DyadicRowsBytes(width, kernels.dyadic) : 0);
  if (!planStorage.ok() || !columnStorage.ok() || !rowBuffer.ok() || !dyadicStorage.ok()) {
    return -1;
  }

  RowPlan* plans = planStorage.data();
  for (int32_t i = 0; i < height; ++i) plans[i] = PlanRow(i, k, window.top, height);
  const bool inPlace = frame == target;
  // Into another frame any order will do: all of it is bottom-up.
  RowOrder order = inPlace ? OrderRows(plans, height) : RowOrder{true, 0, 0};
  HeapBuffer sourceCopy;
  if (!order.possible) {
    sourceCopy = HeapBuffer(rowBytes * static_cast<std::size_t>(height));
    if (!sourceCopy.ok()) return -1;
    std::memcpy(sourceCopy.data(), frame, sourceCopy.size());
    order = {true, 0, 0};
  }
  const bool readsOwnOutput = inPlace && sourceCopy.data() == nullptr;
  const uint8_t* source = sourceCopy.ok() ? sourceCopy.data() : frame;
  HeapBuffer held(rowBytes * static_cast<std::size_t>(order.heldEnd - order.split));
  if (!held.ok()) return -1;
  const auto outputRow = [&](int32_t i) {
    return i >= order.split && i < order.heldEnd
               ? held.data() + rowBytes * static_cast<std::size_t>(i - order.split)
               : target + rowBytes * static_cast<std::size_t>(i);
  };

  const ZoomColumns columns = BuildZoomColumns(columnStorage.data(), width, k, leftEven);
  DyadicRows dyadic{};
  if (dyadicBits >= 0) {
    dyadic = BuildDyadicRows(dyadicStorage.data(), columns, k, dyadicBits, kernels.dyadic);
  }
  const auto sourcesOf = [&](const RowPlan& plan) {
    return ZoomRowSources{source + rowBytes * plan.upper, source + rowBytes * plan.lower, plan.fy,
                          plan.wy};
  };
  // `previous` is the row written just before, or -1.
  const auto writeRow = [&](int32_t i, int32_t previous) {
    const RowPlan& plan = plans[i];
    uint8_t* destination = outputRow(i);
    if (previous >= 0 && SameSources(plan, plans[previous])) {
      std::memcpy(destination, outputRow(previous), rowBytes);
      return;
    }
    const bool readsItself = readsOwnOutput && destination == target + rowBytes * i &&
                             (plan.upper == i || plan.lower == i);
    uint8_t* out = readsItself ? rowBuffer.data() : destination;
    if (dyadicBits >= 0) {
      ZoomRowDyadic(dyadic, source, rowBytes, plan.upper, plan.lower, plan.fy, out);
    } else {
      ZoomRow(columns, kernels.vectorRow, sourcesOf(plan), out);
    }
    if (readsItself) std::memcpy(destination, out, rowBytes);
  };

  // How many rows from `first` on, going by `step` (-1 up, +1 down) and not
  // reaching `end`, go through the row-run kernel together: none of them is a
  // copy of the row written before it, and none reads a row the run rewrites.
  // Rows written up read only rows at or above themselves, rows written down
  // only rows at or below, so the reads nearest the run's growing end decide.
  const auto runFrom = [&](int32_t first, int32_t step, int32_t end) {
    const int32_t before = first - step;
    if (kernels.vectorRun == nullptr || dyadicBits >= 0 ||
        (before >= 0 && before < height && SameSources(plans[first], plans[before]))) {
      return 1;
    }
    const auto nearestRead = [&](const RowPlan& plan) {
      return step < 0 ? HighestRead(plan) : LowestRead(plan);
    };
    int32_t last = first;
    int32_t reach = nearestRead(plans[first]);
    while (std::abs(last - first) + 1 < kMaxRowRun && last + step != end) {
      const int32_t next = last + step;
      if (StepBetween(plans[std::min(last, next)], plans[std::max(last, next)]) ==
          RunStep::kNone) {
        break;
      }
      const int32_t read = nearestRead(plans[next]);
      const int32_t nextReach = step < 0 ? std::max(reach, read) : std::min(reach, read);
      if (readsOwnOutput && (step < 0 ? nextReach >= next : nextReach <= next)) break;
      reach = nextReach;
      last = next;
    }
    return std::abs(last - first) + 1;
  };
  const auto writeRun = [&](int32_t top, int32_t count) {
    ZoomRowSources rows[kMaxRowRun];
    uint8_t* outs[kMaxRowRun];
    uint32_t shared = 0;
    for (int32_t r = 0; r < count; ++r) {
      rows[r] = sourcesOf(plans[top + r]);
      outs[r] = outputRow(top + r);
      if (r > 0 && StepBetween(plans[top + r - 1], plans[top + r]) == RunStep::kShared) {
        shared |= 1u << (r - 1);
      }
    }
    ZoomRowRun(columns, kernels.vectorRun, rows, count, shared, outs);
  };

  for (int32_t i = height - 1; i >= order.split;) {
    const int32_t count = runFrom(i, -1, order.split - 1);
    if (count > 1) {
      writeRun(i - count + 1, count);
    } else {
      writeRow(i, i + 1 < height ? i + 1 : -1);
    }
    i -= count;
  }
  for (int32_t i = 0; i < order.split;) {
    const int32_t count = runFrom(i, 1, order.split);
    if (count > 1) {
      writeRun(i, count);
    } else {
      writeRow(i, i - 1);
    }
    i += count;
  }
  if (order.heldEnd > order.split) {
    std::memcpy(target + rowBytes * order.split, held.data(), held.size());
  }
  return 0;
}

int32_t ZoomYuy2InPlaceAtLevel(uint8_t* frame, int32_t width, int32_t height, ZoomWindow window,
                               SimdLevel level) {
  return ZoomYuy2AtLevel(frame, frame, width, height, window, level);
}

int32_t ZoomYuy2InPlaceFast(uint8_t* frame, int32_t width, int32_t height, ZoomWindow window) {
  return ZoomYuy2InPlaceAtLevel(frame, width, height, window, DetectSimdLevel());
}

}  // namespace jpegzoom
