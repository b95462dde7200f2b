// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_SUPPORT_CPU_FEATURES_H
#define JPEGZOOM_SUPPORT_CPU_FEATURES_H

namespace jpegzoom {

// Instruction-set levels that the fast paths are built for. The x86 levels
// are ordered, lowest first; kNeon is the one level of AArch64. Every level
// writes the same bytes; a level only changes the speed.
enum class SimdLevel { kPortable = 0, kSse2 = 1, kAvx2 = 2, kAvx512 = 3, kNeon = 4 };

// The highest level this CPU and its operating system support; kPortable in
// a build without vector kernels (JPEGZOOM_SIMD=OFF) or on other CPUs.
SimdLevel CpuSimdLevel();

// The level every call runs at: CpuSimdLevel(), lowered to the level that the
// environment variable JPEGZOOM_SIMD names, if it names one of this CPU's
// architecture (a name above what the CPU has gives what the CPU has).
SimdLevel DetectSimdLevel();

// The rule DetectSimdLevel applies to JPEGZOOM_SIMD's value `request` (null
// when unset): the level of `cpu` limited by the request.
SimdLevel LimitSimdLevel(SimdLevel cpu, const char* request);

// "portable", "sse2", "avx2", "avx512" or "neon", as JPEGZOOM_SIMD spells them.
const char* SimdLevelName(SimdLevel level);

}  // namespace jpegzoom

#endif
