// SPDX-License-Identifier: BSD-3-Clause
// Each stage's selection, declared beside its kernels, is a look-up here.
#include "kernels/kernel_table.h"

namespace jpegzoom {

ZoomKernels SelectZoomKernels(SimdLevel level) { return KernelTableFor(level).zoom; }

EncoderKernels SelectEncoderKernels(SimdLevel level) { return KernelTableFor(level).encoder; }

PackKernels SelectPackKernels(SimdLevel level) { return KernelTableFor(level).pack; }

}  // namespace jpegzoom
