// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_SIMD_LEVELS_H
#define JPEGZOOM_TESTS_SIMD_LEVELS_H

#include <vector>

#include "kernels/kernel_table.h"
#include "support/cpu_features.h"

namespace jpegzoom {

// The levels of the kernel table that run on this CPU, up to the one the
// calls run at (DetectSimdLevel(), so JPEGZOOM_SIMD narrows a run).
inline std::vector<SimdLevel> LevelsToTest() {
  const SimdLevel top = DetectSimdLevel();
  std::vector<SimdLevel> levels;
  for (const KernelTable& table : kKernelTables) {
    if (RunsOn(table.level, top)) levels.push_back(table.level);
  }
  return levels;
}

// The same, leaving out the levels whose kernels `select` gives the same as
// the level below, which would only repeat a test.
template <typename Select>
std::vector<SimdLevel> LevelsWithOwnKernels(Select select) {
  std::vector<SimdLevel> levels;
  for (SimdLevel level : LevelsToTest()) {
    if (levels.empty() || !(select(level) == select(levels.back()))) levels.push_back(level);
  }
  return levels;
}

}  // namespace jpegzoom

#endif
