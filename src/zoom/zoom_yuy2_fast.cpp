#include "zoom/zoom_yuy2_fast.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "support/heap_buffer.h"
#include "zoom/bilinear_blend.h"
#include "zoom/zoom_columns.h"
#include "zoom/zoom_dyadic_rows.h"
#include "zoom/zoom_row_kernels.h"

namespace jpegzoom {
namespace {

struct Kernels {
  ZoomRowKernel vectorRow;
  DyadicKernels dyadic;
};

// The one place where the instruction set picks the kernels.
Kernels SelectKernels(SimdLevel level) {
#if defined(JPEGZOOM_X86)
  if (level == SimdLevel::kAvx512) {
    return {ZoomRowAvx512, {BlendRowHorizontallyShuffled, BlendRowsVerticallyAvx2, true}};
  }
  if (level == SimdLevel::kAvx2) {
    return {ZoomRowAvx2, {BlendRowHorizontallyShuffled, BlendRowsVerticallyAvx2, true}};
  }
  if (level == SimdLevel::kSse2) {
    return {ZoomRowSse2, {BlendRowHorizontallySse2, BlendRowsVerticallySse2}};
  }
#elif defined(JPEGZOOM_ARM64)
  if (level == SimdLevel::kNeon) {
    return {ZoomRowNeon, {BlendRowHorizontallyNeon, BlendRowsVerticallyNeon}};
  }
#else
  (void)level;
#endif
  return {ZoomRowScalar, {BlendRowHorizontallyScalar, BlendRowsVerticallyScalar}};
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

void ZoomRow(const ZoomColumns& columns, ZoomRowKernel vectorKernel, const ZoomRowSources& row,
             uint8_t* out) {
  ZoomRowScalar(columns, 0, columns.vectorBegin, row, out);
  vectorKernel(columns, columns.vectorBegin, columns.vectorEnd, row, out);
  ZoomRowScalar(columns, columns.vectorEnd, columns.width, row, out);
}

}  // namespace

int32_t ZoomYuy2InPlaceAtLevel(uint8_t* frame, int32_t width, int32_t height, ZoomWindow window,
                               SimdLevel level) {
  if (width <= 0 || height <= 0) return 0;
  const int32_t leftEven = window.left & ~1;
  const int32_t span = window.right - window.left;
  // k = 1 from the corner: every fraction is 0 and each pixel is its own source.
  if (span == width && leftEven == 0 && window.top == 0) return 0;

  const double k = static_cast<double>(span) / static_cast<double>(width);
  const std::size_t rowBytes = 2 * static_cast<std::size_t>(width);
  HeapBuffer planStorage(sizeof(RowPlan) * static_cast<std::size_t>(height));
  HeapBuffer columnStorage(ZoomColumnsBytes(width));
  HeapBuffer rowBuffer(rowBytes);
  const int32_t dyadicBits = DyadicStepBits(k);
  const Kernels kernels = SelectKernels(level);
  HeapBuffer dyadicStorage(dyadicBits >= 0 ? DyadicRowsBytes(width, kernels.dyadic) : 0);
  if (!planStorage.ok() || !columnStorage.ok() || !rowBuffer.ok() || !dyadicStorage.ok()) {
    return -1;
  }

  // Rows are written bottom-up; when no output row reads below itself, every
  // row it reads is still the input when it is written.
  RowPlan* plans = reinterpret_cast<RowPlan*>(planStorage.data());
  bool inPlace = true;
  for (int32_t i = 0; i < height; ++i) {
    plans[i] = PlanRow(i, k, window.top, height);
    inPlace = inPlace && std::max(plans[i].upper, plans[i].lower) <= i;
  }
  HeapBuffer sourceCopy;
  if (!inPlace) {
    sourceCopy = HeapBuffer(rowBytes * static_cast<std::size_t>(height));
    if (!sourceCopy.ok()) return -1;
    std::memcpy(sourceCopy.data(), frame, sourceCopy.size());
  }
  const uint8_t* source = inPlace ? frame : sourceCopy.data();
  const ZoomColumns columns = BuildZoomColumns(columnStorage.data(), width, k, leftEven);
  DyadicRows dyadic{};
  if (dyadicBits >= 0) {
    dyadic = BuildDyadicRows(dyadicStorage.data(), columns, k, dyadicBits, kernels.dyadic);
  }

  for (int32_t i = height - 1; i >= 0; --i) {
    const RowPlan& plan = plans[i];
    uint8_t* target = frame + rowBytes * i;
    if (i + 1 < height && SameSources(plan, plans[i + 1])) {
      std::memcpy(target, target + rowBytes, rowBytes);
      continue;
    }
    const bool readsItself = inPlace && std::max(plan.upper, plan.lower) == i;
    uint8_t* out = readsItself ? rowBuffer.data() : target;
    if (dyadicBits >= 0) {
      ZoomRowDyadic(dyadic, source, rowBytes, plan.upper, plan.lower, plan.fy, out);
    } else {
      ZoomRow(columns, kernels.vectorRow,
              {source + rowBytes * plan.upper, source + rowBytes * plan.lower, plan.fy, plan.wy},
              out);
    }
    if (readsItself) std::memcpy(target, out, rowBytes);
  }
  return 0;
}

int32_t ZoomYuy2InPlaceFast(uint8_t* frame, int32_t width, int32_t height, ZoomWindow window) {
  return ZoomYuy2InPlaceAtLevel(frame, width, height, window, DetectSimdLevel());
}

}  // namespace jpegzoom
