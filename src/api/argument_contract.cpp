// SPDX-License-Identifier: BSD-3-Clause
#include "api/argument_contract.h"

#include <algorithm>

namespace jpegzoom {

// Arguments are checked here before any buffer is touched: calls and sizes that cannot be served
// are refused, while a crop width out of range is clamped.
bool IsServableSize(int32_t width, int32_t height) {
  constexpr int32_t kMaxSide = 65535;
  if (width <= 0 || height <= 0 || (width & 1) != 0) return false;
  if (width > kMaxSide || height > kMaxSide) return false;
  // Sides are rounded up to multiples of 8 in 64 bits: 65534 x 65535 becomes 65536 x 65536, whose
  // product would overflow 32 bits.
  const int64_t paddedWidth = (static_cast<int64_t>(width) + 7) & ~int64_t{7};
  const int64_t paddedHeight = (static_cast<int64_t>(height) + 7) & ~int64_t{7};
  return 3 * paddedWidth * paddedHeight <= INT32_MAX;
}

bool IsServableCall(const void* input, bool inputNeeded, const uint8_t* output,
                    int32_t outputCapacity, int32_t width, int32_t height) {
  if (output == nullptr || outputCapacity <= 0) return false;
  if (inputNeeded && input == nullptr) return false;
  return IsServableSize(width, height);
}

int32_t ClampCropWidth(int32_t cropWidth, int32_t width) {
  return std::clamp(cropWidth, int32_t{0}, width);
}

}  // namespace jpegzoom
