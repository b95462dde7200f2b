// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_API_EXPAND_LIMITED_RANGE_H
#define JPEGZOOM_API_EXPAND_LIMITED_RANGE_H

#include <cstddef>
#include <cstdint>

namespace jpegzoom {

// Expands every sample of a YUY2 frame of `bytes` bytes (a multiple of 4)
// from limited range (Y 16..235, U and V 16..240) to full range:
// Y' = round((Y - 16) x 255 / 219), C' = round((C - 128) x 255 / 224) + 128,
// halves away from zero, clamped into 0..255. Exact integer arithmetic.
void ExpandLimitedRange(uint8_t* frame, std::size_t bytes);

}  // namespace jpegzoom

#endif
