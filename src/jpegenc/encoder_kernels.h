// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_FAST_ENCODER_KERNELS_H
#define JPEGZOOM_JPEGENC_FAST_ENCODER_KERNELS_H

#include "jpegenc/quantized_block.h"
#include "jpegenc/stuffed_copy.h"
#include "jpegenc/yuy2_band_gather.h"
#include "support/cpu_features.h"

namespace jpegzoom {

// The row kernels of the fast encoder for one instruction-set level. Every
// level produces the same samples and coefficients.
struct EncoderKernels {
  GatherYuy2BandFn gatherBand;
  DctQuantizeBlocksFn dctQuantize;
  DctQuantizeBlocksFn dctQuantizeWidened;  // for the gathered chroma blocks
  BlockForm blockForm;                      // what both store
  // Where blockForm is kWithEntries, the same transforms storing kValues,
  // which cost less and serve the coder as well on sparse bands; else null.
  DctQuantizeBlocksFn dctQuantizeValues;
  DctQuantizeBlocksFn dctQuantizeWidenedValues;
  // Where both forms are held, the coded bytes a block of a band from which
  // the next band takes the entries (band_block_form.h): where their store
  // costs the transform more, the coder must save more to pay for it.
  int32_t entriesFromBytesPerBlock;
  PutStuffedFn putStuffed;  // the scan coder's copy to the output
  bool operator==(const EncoderKernels&) const = default;
};

// The kernels of `level` (at most CpuSimdLevel()), as the kernel table
// (kernels/kernel_table.h) pairs them.
EncoderKernels SelectEncoderKernels(SimdLevel level);

}  // namespace jpegzoom

#endif
