// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_KERNELS_H
#define JPEGZOOM_ZOOM_ZOOM_KERNELS_H

#include "support/cpu_features.h"
#include "zoom/dyadic/zoom_dyadic_rows.h"
#include "zoom/general/zoom_row_kernels.h"

namespace jpegzoom {

// The zoom's kernels of one instruction-set level: the row kernel for the
// columns between the scalar edges, the kernels of the dyadic steps, and the
// row-run kernel (or none) with the most rows it takes a pass.
struct ZoomKernels {
  ZoomRowKernel vectorRow;
  DyadicKernels dyadic;
  ZoomRowRunKernel vectorRun;
  int32_t longestRun;
};

// The kernels of `level` (at most CpuSimdLevel()), as the kernel table
// (kernels/kernel_table.h) pairs them.
ZoomKernels SelectZoomKernels(SimdLevel level);

}  // namespace jpegzoom

#endif
