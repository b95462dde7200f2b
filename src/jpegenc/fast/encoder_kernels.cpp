// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/fast/encoder_kernels.h"

#include "support/target_attributes.h"

namespace jpegzoom {

// AVX-512 runs the AVX2 kernels: a block's eight lines fill one 256-bit
// register, and two blocks per 512-bit register would need a transpose across
// blocks that the band-sized work does not repay (see README, Vector kernels).
EncoderKernels SelectEncoderKernels(SimdLevel level) {
#if defined(JPEGZOOM_X86)
  if (level >= SimdLevel::kAvx2 && level <= SimdLevel::kAvx512) {
    return {GatherYuy2BandSsse3, DctQuantizeBlocksAvx2, DctQuantizeWidenedBlocksAvx2};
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
  return {GatherYuy2BandPortable, DctQuantizeBlocksPortable, DctQuantizeBlocksPortable};
}

}  // namespace jpegzoom
