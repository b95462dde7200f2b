#include "support/cpu_features.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/target_attributes.h"

#if defined(JPEGZOOM_X86)
#if defined(_MSC_VER) && !defined(__clang__)
#include <immintrin.h>
#include <intrin.h>
#else
#include <cpuid.h>
#endif
#endif

namespace jpegzoom {
namespace {

#if defined(JPEGZOOM_X86)
struct CpuidRegisters {
  uint32_t eax, ebx, ecx, edx;
};

CpuidRegisters Cpuid(uint32_t leaf, uint32_t subleaf) {
  CpuidRegisters r{};
#if defined(_MSC_VER) && !defined(__clang__)
  int values[4];
  __cpuidex(values, static_cast<int>(leaf), static_cast<int>(subleaf));
  r = {static_cast<uint32_t>(values[0]), static_cast<uint32_t>(values[1]),
       static_cast<uint32_t>(values[2]), static_cast<uint32_t>(values[3])};
#else
  __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
#endif
  return r;
}

// The register state the operating system saves on a context switch (XCR0).
JPEGZOOM_TARGET("xsave") uint64_t SavedRegisterState() {
#if defined(_MSC_VER) && !defined(__clang__)
  return _xgetbv(0);
#else
  uint32_t low, high;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (static_cast<uint64_t>(high) << 32) | low;
#endif
}

bool Bit(uint32_t word, int bit) { return ((word >> bit) & 1) != 0; }

SimdLevel X86Level() {
  const uint32_t maxLeaf = Cpuid(0, 0).eax;
  if (maxLeaf < 1) return SimdLevel::kPortable;
  const CpuidRegisters basic = Cpuid(1, 0);
  if (!Bit(basic.edx, 26)) return SimdLevel::kPortable;  // SSE2
  // AVX2 kernels also use SSSE3 and SSE4.1 instructions, which every AVX2 CPU has.
  const bool osSavesYmm = Bit(basic.ecx, 27) && (SavedRegisterState() & 0x6) == 0x6;
  if (!osSavesYmm || !Bit(basic.ecx, 28) || maxLeaf < 7) return SimdLevel::kSse2;
  const CpuidRegisters extended = Cpuid(7, 0);
  if (!Bit(extended.ebx, 5)) return SimdLevel::kSse2;  // AVX2
  // F, DQ, BW and VL, and the opmask and upper ZMM state saved by the OS.
  const bool avx512 = Bit(extended.ebx, 16) && Bit(extended.ebx, 17) &&
                      Bit(extended.ebx, 30) && Bit(extended.ebx, 31) &&
                      (SavedRegisterState() & 0xE6) == 0xE6;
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
