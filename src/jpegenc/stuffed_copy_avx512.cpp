// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/stuffed_copy.h"

#include "support/target_attributes.h"

#if defined(JPEGZOOM_X86)

#include <immintrin.h>

// Instantiates the shared stuffing copy for AVX-512, where one register makes a whole chunk. The
// target macro must come before the include, whose template is declared with it.
#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("avx512f,avx512vl,avx512bw,avx512dq")
#include "jpegenc/stuffed_copy-inl.h"

namespace jpegzoom {
namespace {

struct ZmmChunk {
  static constexpr int32_t kBytes = 64;
  using Bytes = __m512i;
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE Bytes Load(const uint8_t* at) {
    return _mm512_loadu_si512(at);
  }
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void Store(uint8_t* at, Bytes bytes) {
    _mm512_storeu_si512(at, bytes);
  }
  // Bit i for a 0xFF at byte i.
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE uint64_t Markers(Bytes bytes) {
    // The byte compare yields the 64-bit mask directly, with no halves to join; this is the step
    // that needs AVX-512 BW.
    return _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(-1));
  }
};

}  // namespace

JPEGZOOM_STUFFED_COPY_KERNEL(PutStuffedAvx512, ZmmChunk)

}  // namespace jpegzoom

#endif
