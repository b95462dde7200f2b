// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_DECODE_CONVERT_PICTURE_TO_YUYV_H
#define JPEGZOOM_DECODE_CONVERT_PICTURE_TO_YUYV_H

#include <cstdint>

#include "support/heap_buffer.h"

struct AVFrame;

namespace jpegzoom {

enum class Conversion { kDone, kNotConvertible, kNoMemory };

// Converts a decoded picture of any layout to packed YUYV 4:2:2 in full (JPEG)
// range, rows `stride` bytes apart in `packed`. Unless done, `packed` is left
// empty; kNoMemory means that `packed` itself could not be obtained.
Conversion ConvertPictureToYuyv(const AVFrame& picture, HeapBuffer& packed, int32_t& stride);

}  // namespace jpegzoom

#endif
