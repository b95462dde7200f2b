// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/fast/encoder_kernels.h"

#include "support/target_attributes.h"

namespace jpegzoom {

// The band gather has no AVX-512 kernel of its own.
EncoderKernels SelectEncoderKernels(SimdLevel level) {
#if defined(JPEGZOOM_X86)
  // Each test is for equality, so a level that no branch names, or any level on other processors,
  // ends at the portable kernels.
  if (level == SimdLevel::kAvx512) {
    return {GatherYuy2BandAvx2, DctQuantizeBlocksAvx512, DctQuantizeWidenedBlocksAvx512};
  }
  if (level == SimdLevel::kAvx2) {
    return {GatherYuy2BandAvx2, DctQuantizeBlocksAvx2, DctQuantizeWidenedBlocksAvx2};
  }
  if (level == SimdLevel::kSse2) {
    return {GatherYuy2BandSse2, DctQuantizeBlocksSse2, DctQuantizeWidenedBlocksSse2};
  }
#elif defined(JPEGZOOM_ARM64)
  if (level == SimdLevel::kNeon) {
    return {GatherYuy2BandNeon, DctQuantizeBlocksNeon, DctQuantizeWidenedBlocksNeon};
  }
#else
  (void)level;
#endif
  // The portable transform fills both block slots: it relies on no equal column pairs, so widened
  // chroma merely forgoes the shortcut and yields the same coefficients.
  return {GatherYuy2BandPortable, DctQuantizeBlocksPortable, DctQuantizeBlocksPortable};
}

}  // namespace jpegzoom
