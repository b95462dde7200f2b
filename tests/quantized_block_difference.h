// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_QUANTIZED_BLOCK_DIFFERENCE_H
#define JPEGZOOM_TESTS_QUANTIZED_BLOCK_DIFFERENCE_H

#include <string>

#include "jpegenc/quantized_block.h"

namespace jpegzoom {

// The first field of the given form in which a kernel's block differs from
// the expected one, or "".
inline std::string QuantizedBlockDifference(const QuantizedBlock& actual, const QuantizedBlock& expected,
                                            BlockForm form) {
  if (actual.nonzeroZigzag != expected.nonzeroZigzag) return "nonzero mask";
  for (int k = 0; k < 64; ++k) {
    if (form == BlockForm::kValues) {
      if (actual.natural[k] != expected.natural[k]) return "coefficient " + std::to_string(k);
      continue;
    }
    if (actual.symbolBase[k] != expected.symbolBase[k]) return "symbol base " + std::to_string(k);
    if (actual.amplitude[k] != expected.amplitude[k]) return "amplitude " + std::to_string(k);
  }
  if (form == BlockForm::kWithEntries && actual.dc != expected.dc) return "DC";
  return "";
}

}  // namespace jpegzoom

#endif
