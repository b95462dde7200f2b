// SPDX-License-Identifier: BSD-3-Clause
// Prints the JPEGZOOM_SIMD names of the levels this CPU runs, lowest first,
// one a line: the fuzz stage runs each target at each of them.
#include <cstdio>

#include "simd_levels.h"

int main() {
  for (const jpegzoom::SimdLevel level : jpegzoom::LevelsToTest()) {
    std::printf("%s\n", jpegzoom::SimdLevelName(level));
  }
  return 0;
}
