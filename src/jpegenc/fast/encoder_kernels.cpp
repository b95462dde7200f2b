#include "jpegenc/fast/encoder_kernels.h"

namespace jpegzoom {

EncoderKernels SelectEncoderKernels(SimdLevel level) {
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
  if (level >= SimdLevel::kAvx2) return {GatherYuy2BandSsse3, DctQuantizeBlocksAvx2, DctQuantizeWidenedBlocksAvx2};
  if (level >= SimdLevel::kSse2) return {GatherYuy2BandSse2, DctQuantizeBlocksSse2, DctQuantizeWidenedBlocksSse2};
#else
  (void)level;
#endif
  return {GatherYuy2BandPortable, DctQuantizeBlocksPortable, DctQuantizeBlocksPortable};
}

}  // namespace jpegzoom
