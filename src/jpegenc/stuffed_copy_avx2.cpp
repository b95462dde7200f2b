// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/stuffed_copy.h"

#include "support/target_attributes.h"

#if defined(JPEGZOOM_X86)
#include <immintrin.h>

// Instantiates the shared stuffing copy for AVX2 with a chunk of two registers. The target macro
// has to be defined before the include, as the template there is declared with it.
#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("avx2")
#include "jpegenc/stuffed_copy-inl.h"

namespace jpegzoom {
namespace {

// Two registers a chunk: a 64-bit mask, and half as many steps.
struct YmmPairChunk {
  static constexpr int32_t kBytes = 64;
  struct Bytes {
    __m256i low;
    __m256i high;
  };
  // Unaligned, since the copy also loads from right behind a 0xFF, at any offset.
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE Bytes Load(const uint8_t* at) {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32))};
  }
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void Store(uint8_t* at, Bytes bytes) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), bytes.low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + 32), bytes.high);
  }
  // Bit i for a 0xFF at byte i.
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE uint64_t Markers(Bytes bytes) {
    const __m256i ones = _mm256_set1_epi8(-1);
    // movemask returns a signed int; going through uint32_t keeps a 0xFF at byte 31 from
    // sign-extending into the upper half of the 64-bit mask.
    const uint32_t low = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes.low, ones)));
    const uint32_t high = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes.high, ones)));
    // A 0xFF at byte 3 of the high register becomes bit 35, its offset in the whole chunk.
    return low | uint64_t{high} << 32;
  }
};

}  // namespace

JPEGZOOM_STUFFED_COPY_KERNEL(PutStuffedAvx2, YmmPairChunk)

}  // namespace jpegzoom

#endif
