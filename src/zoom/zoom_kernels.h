// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_KERNELS_H
#define JPEGZOOM_ZOOM_ZOOM_KERNELS_H

#include "support/cpu_features.h"
#include "zoom/dyadic/zoom_dyadic_rows.h"
#include "zoom/general/zoom_row_kernels.h"

namespace jpegzoom {

// The zoom's kernels of one instruction-set level: the row kernel for the
// columns between the scalar edges, the kernels of the dyadic steps, and the
// row-run kernel (or none) with the most rows it takes a pass, and whether
// its runs may start with a row without a lower row (horizontalFirst: the
// row's fy is 0, its lower row that of the next row, and bit 0 of `shared` is
// set), which it blends from its upper row alone as BlendHorizontal does.
struct ZoomKernels {
  ZoomRowKernel vectorRow;
  DyadicKernels dyadic;
  ZoomRowRunKernel vectorRun;
  int32_t longestRun;
  bool horizontalFirst;
};

// The kernels of `level` (at most CpuSimdLevel()), as the kernel table
// (kernels/kernel_table.h) pairs them.
ZoomKernels SelectZoomKernels(SimdLevel level);

}  // namespace jpegzoom

#endif
