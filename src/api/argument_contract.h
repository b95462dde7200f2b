// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_API_ARGUMENT_CONTRACT_H
#define JPEGZOOM_API_ARGUMENT_CONTRACT_H

#include <cstdint>

namespace jpegzoom {

// Frame sizes the library can serve: an even width (YUY2 pairs pixels), both
// sizes in 1..65535 (the frame header holds 16 bits) and three planes padded
// to whole blocks within 2^31 - 1 bytes, so that every size and block count
// derived from them fits in 32-bit arithmetic.
bool IsServableSize(int32_t width, int32_t height);

// What every export checks before it touches a byte: the size, an output
// buffer with room for at least one byte, and an input that is present when
// the call has to read it.
bool IsServableCall(const void* input, bool inputNeeded, const uint8_t* output,
                    int32_t outputCapacity, int32_t width, int32_t height);

// cropWidth forced into 0..width, so that the zoom weights no sample outside
// the frame.
int32_t ClampCropWidth(int32_t cropWidth, int32_t width);

}  // namespace jpegzoom

#endif
