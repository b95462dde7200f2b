// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_SUPPORT_CPU_FEATURES_H
#define JPEGZOOM_SUPPORT_CPU_FEATURES_H

#include <cstdint>

namespace jpegzoom {

// The architecture a level's kernels are written for; the portable code
// belongs to none and runs on all.
enum class SimdArch : uint8_t { kAny, kX86, kArm64 };

// An instruction-set level that the fast paths are built for: its
// architecture and its rank there. Within one architecture a CPU that runs a
// rank runs every lower one; ranks of different architectures do not compare.
// Every level writes the same bytes; a level only changes the speed.
struct SimdLevel {
  SimdArch arch;
  int32_t rank;
  constexpr bool operator==(const SimdLevel&) const = default;

  static const SimdLevel kPortable;
  static const SimdLevel kSse2;
  static const SimdLevel kAvx2;
  static const SimdLevel kAvx512;
  static const SimdLevel kNeon;
};
inline constexpr SimdLevel SimdLevel::kPortable{SimdArch::kAny, 0};
inline constexpr SimdLevel SimdLevel::kSse2{SimdArch::kX86, 1};
inline constexpr SimdLevel SimdLevel::kAvx2{SimdArch::kX86, 2};
inline constexpr SimdLevel SimdLevel::kAvx512{SimdArch::kX86, 3};
inline constexpr SimdLevel SimdLevel::kNeon{SimdArch::kArm64, 1};

// Whether a CPU whose highest level is `cpu` runs the kernels of `level`.
constexpr bool RunsOn(SimdLevel level, SimdLevel cpu) {
  return level == SimdLevel::kPortable || (level.arch == cpu.arch && level.rank <= cpu.rank);
}

// The highest level this CPU and its operating system support; kPortable in
// a build without vector kernels (JPEGZOOM_VECTOR_KERNELS=OFF) or on other
// CPUs.
SimdLevel CpuSimdLevel();

// The level every call runs at: CpuSimdLevel(), lowered to the level that the
// environment variable JPEGZOOM_SIMD names, if it names one of this CPU's
// architecture (a name above what the CPU has gives what the CPU has).
SimdLevel DetectSimdLevel();

// The rule DetectSimdLevel applies to JPEGZOOM_SIMD's value `request` (null
// when unset): the level of `cpu` limited by the request.
SimdLevel LimitSimdLevel(SimdLevel cpu, const char* request);

// "portable", "sse2", "avx2", "avx512" or "neon", as JPEGZOOM_SIMD spells them.
constexpr const char* SimdLevelName(SimdLevel level) {
  if (level == SimdLevel::kSse2) return "sse2";
  if (level == SimdLevel::kAvx2) return "avx2";
  if (level == SimdLevel::kAvx512) return "avx512";
  if (level == SimdLevel::kNeon) return "neon";
  return "portable";
}

}  // namespace jpegzoom

#endif
