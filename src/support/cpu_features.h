#ifndef JPEGZOOM_SUPPORT_CPU_FEATURES_H
#define JPEGZOOM_SUPPORT_CPU_FEATURES_H

namespace jpegzoom {

// Instruction-set levels that the fast paths are built for, lowest first.
// Every level writes the same bytes; a level only changes the speed.
enum class SimdLevel { kScalar = 0, kSse2 = 1, kAvx2 = 2, kAvx512 = 3 };

// The highest level this CPU (and its operating system) supports.
SimdLevel DetectSimdLevel();

}  // namespace jpegzoom

#endif
