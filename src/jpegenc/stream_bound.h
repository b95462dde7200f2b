// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_STREAM_BOUND_H
#define JPEGZOOM_JPEGENC_STREAM_BOUND_H

#include <cstdint>

namespace jpegzoom {

// The most bytes EncodePlanar422ToJpeg can write for a width x height image
// (sizes up to 65535, padded to whole blocks).
int64_t MaxStreamBytes(int32_t width, int32_t height);

}  // namespace jpegzoom

#endif
