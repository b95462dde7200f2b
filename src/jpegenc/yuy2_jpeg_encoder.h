// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_FAST_YUY2_JPEG_ENCODER_H
#define JPEGZOOM_JPEGENC_FAST_YUY2_JPEG_ENCODER_H

#include <cstdint>

#include "support/cpu_features.h"
#include "support/function_ref.h"
#include "support/status.h"

namespace jpegzoom {

// Encodes a YUY2 frame (width even) band by band, writing the same stream as
// splitting it into planar 4:2:2 and calling EncodePlanar422ToJpeg, with the
// same capacity rule: nothing at or past outputCapacity. Gives the stream's
// length, kDoesNotFit or kNoMemory. Working memory is a few bands, not whole
// planes.
Result<int32_t> EncodeYuy2ToJpeg(const uint8_t* frame, int32_t width, int32_t height,
                                 uint8_t* output, int32_t outputCapacity, SimdLevel level);

// Points rows[0..count) at frame rows first to first + count - 1 (a band,
// cut short at the bottom), 2 x width bytes each; they need stay valid only
// until the next band is asked for.
using BandRowsFn = FunctionRef<void(int32_t first, int32_t count, const uint8_t* rows[8])>;

// The same for a frame that is handed over band by band, top to bottom.
Result<int32_t> EncodeYuy2BandsToJpeg(BandRowsFn bandRows, int32_t width, int32_t height,
                                      uint8_t* output, int32_t outputCapacity, SimdLevel level);

}  // namespace jpegzoom

#endif
