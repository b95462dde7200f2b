// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/stuffed_copy.h"

#include "support/target_attributes.h"

#if defined(JPEGZOOM_X86)
#include <emmintrin.h>

#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("sse2")
#include "jpegenc/stuffed_copy-inl.h"

namespace jpegzoom {
namespace {

// Four registers a chunk, for a 64-bit mask as the wider levels have.
struct XmmQuadChunk {
  static constexpr int32_t kBytes = 64;
  struct Bytes {
    __m128i part[4];
  };
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE Bytes Load(const uint8_t* at) {
    Bytes bytes;
    for (int i = 0; i < 4; ++i) bytes.part[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
    return bytes;
  }
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void Store(uint8_t* at, const Bytes& bytes) {
    for (int i = 0; i < 4; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16 * i), bytes.part[i]);
  }
  // Bit i for a 0xFF at byte i.
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE uint64_t Markers(const Bytes& bytes) {
    const __m128i ones = _mm_set1_epi8(-1);
    uint64_t markers = 0;
    for (int i = 0; i < 4; ++i) {
      const uint32_t part = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes.part[i], ones)));
      markers |= uint64_t{part} << (16 * i);
    }
    return markers;
  }
};

}  // namespace

JPEGZOOM_STUFFED_COPY_KERNEL(PutStuffedSse2, XmmQuadChunk)

}  // namespace jpegzoom

#endif
