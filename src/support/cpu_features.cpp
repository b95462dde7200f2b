// SPDX-License-Identifier: BSD-3-Clause
#include "support/cpu_features.h"

#include <cstdlib>
#include <cstring>

#include "support/target_attributes.h"

#if defined(JPEGZOOM_X86) && !defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#include <intrin.h>
#define JPEGZOOM_CPUID_BY_HAND 1
#endif

namespace jpegzoom {
namespace {

#if defined(JPEGZOOM_X86) && !defined(JPEGZOOM_CPUID_BY_HAND)
// gcc's and clang's runtime reads cpuid and XCR0 once per process; asking it
// costs nothing, where cpuid itself can take microseconds under a hypervisor.
SimdLevel X86Level() {
  __builtin_cpu_init();
  // F, DQ, BW and VL, with the opmask and upper ZMM state saved by the OS.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")) {
    return SimdLevel::kAvx512;
  }
  // AVX2 kernels also use SSSE3 and SSE4.1 instructions, which every AVX2 CPU has.
  if (__builtin_cpu_supports("avx2")) return SimdLevel::kAvx2;
  return __builtin_cpu_supports("sse2") ? SimdLevel::kSse2 : SimdLevel::kPortable;
}
#elif defined(JPEGZOOM_X86)
// MSVC: the same questions asked of cpuid and XCR0 directly.
bool Bit(int word, int bit) { return ((static_cast<unsigned>(word) >> bit) & 1) != 0; }

SimdLevel X86Level() {
  int basic[4], extended[4];
  __cpuid(basic, 0);
  const int maxLeaf = basic[0];
  if (maxLeaf < 1) return SimdLevel::kPortable;
  __cpuidex(basic, 1, 0);
  if (!Bit(basic[3], 26)) return SimdLevel::kPortable;  // SSE2
  const bool osSavesYmm = Bit(basic[2], 27) && (_xgetbv(0) & 0x6) == 0x6;
  if (!osSavesYmm || !Bit(basic[2], 28) || maxLeaf < 7) return SimdLevel::kSse2;
  __cpuidex(extended, 7, 0);
  if (!Bit(extended[1], 5)) return SimdLevel::kSse2;  // AVX2
  const bool avx512 = Bit(extended[1], 16) && Bit(extended[1], 17) && Bit(extended[1], 30) &&
                      Bit(extended[1], 31) && (_xgetbv(0) & 0xE6) == 0xE6;
  return avx512 ? SimdLevel::kAvx512 : SimdLevel::kAvx2;
}
#endif

constexpr SimdLevel kNamedLevels[] = {SimdLevel::kPortable, SimdLevel::kSse2, SimdLevel::kAvx2,
                                      SimdLevel::kAvx512, SimdLevel::kNeon};

}  // namespace

SimdLevel CpuSimdLevel() {
#if defined(JPEGZOOM_X86)
  return X86Level();
#elif defined(JPEGZOOM_ARM64)
  return SimdLevel::kNeon;  // part of every AArch64 CPU
#else
  return SimdLevel::kPortable;
#endif
}

SimdLevel LimitSimdLevel(SimdLevel cpu, const char* request) {
  if (request == nullptr) return cpu;
  for (SimdLevel named : kNamedLevels) {
    // A request of another architecture, or above the CPU, is ignored.
    if (std::strcmp(request, SimdLevelName(named)) == 0 && RunsOn(named, cpu)) return named;
  }
  return cpu;
}

SimdLevel DetectSimdLevel() { return LimitSimdLevel(CpuSimdLevel(), std::getenv("JPEGZOOM_SIMD")); }

}  // namespace jpegzoom
