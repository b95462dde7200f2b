// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_QUANTIZED_BLOCK_DIFFERENCE_H
#define JPEGZOOM_TESTS_QUANTIZED_BLOCK_DIFFERENCE_H

#include <string>

#include "jpegenc/quantized_block.h"

namespace jpegzoom {

// The first field in which a kernel's block of the given form differs from
// the expected one, or "": the coefficients and the mask, and the entries of
// that form.
inline std::string QuantizedBlockDifference(const QuantizedBlock& actual, const QuantizedBlock& expected,
                                            BlockForm form) {
  for (int k = 0; k < 64; ++k) {
    if (actual.natural[k] != expected.natural[k]) return "coefficient " + std::to_string(k);
  }
  if (actual.nonzeroZigzag != expected.nonzeroZigzag) return "nonzero mask";
  if (form == BlockForm::kValues) return "";
  for (int k = 0; k < 64; ++k) {
    if (actual.symbolBase[k] != expected.symbolBase[k]) return "symbol base " + std::to_string(k);
    if (actual.amplitude[k] != expected.amplitude[k]) return "amplitude " + std::to_string(k);
  }
  return "";
}

}  // namespace jpegzoom

#endif
