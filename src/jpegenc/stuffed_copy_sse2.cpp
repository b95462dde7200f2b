// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/stuffed_copy.h"

#include "support/target_attributes.h"

#if defined(JPEGZOOM_X86)
#include <emmintrin.h>

#define JPEGZOOM_KERNEL_TARGET JPEGZOOM_TARGET("sse2")
#include "jpegenc/stuffed_copy-inl.h"

namespace jpegzoom {
namespace {

// Four registers a chunk, for a 64-bit mask as the wider levels have; spelled
// out, as GCC keeps an array of them in memory.
struct XmmQuadChunk {
  static constexpr int32_t kBytes = 64;
  struct Bytes {
    __m128i b0, b1, b2, b3;
  };
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE __m128i LoadPart(const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE Bytes Load(const uint8_t* at) {
    return {LoadPart(at), LoadPart(at + 16), LoadPart(at + 32), LoadPart(at + 48)};
  }
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE void Store(uint8_t* at, Bytes bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes.b0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16), bytes.b1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 32), bytes.b2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 48), bytes.b3);
  }
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE uint64_t MarkersOf(__m128i part) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(part, _mm_set1_epi8(-1))));
  }
  // Bit i for a 0xFF at byte i.
  static JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE uint64_t Markers(Bytes bytes) {
    return MarkersOf(bytes.b0) | MarkersOf(bytes.b1) << 16 | MarkersOf(bytes.b2) << 32 |
           MarkersOf(bytes.b3) << 48;
  }
};

}  // namespace

JPEGZOOM_STUFFED_COPY_KERNEL(PutStuffedSse2, XmmQuadChunk)

}  // namespace jpegzoom

#endif
