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

bool IsX86Level(SimdLevel level) {
  return level == SimdLevel::kSse2 || level == SimdLevel::kAvx2 || level == SimdLevel::kAvx512;
}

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
    if (std::strcmp(request, SimdLevelName(named)) != 0) continue;
    if (named == SimdLevel::kPortable) return named;
    // x86 levels are ordered; a request from another architecture is ignored.
    if (IsX86Level(named) && IsX86Level(cpu)) return named < cpu ? named : cpu;
    return cpu;
  }
  return cpu;
}

SimdLevel DetectSimdLevel() { return LimitSimdLevel(CpuSimdLevel(), std::getenv("JPEGZOOM_SIMD")); }

const char* SimdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::kPortable: return "portable";
    case SimdLevel::kSse2: return "sse2";
    case SimdLevel::kAvx2: return "avx2";
    case SimdLevel::kAvx512: return "avx512";
    case SimdLevel::kNeon: return "neon";
  }
  return "portable";
}

}  // namespace jpegzoom
