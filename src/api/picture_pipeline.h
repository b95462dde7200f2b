// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_API_PICTURE_PIPELINE_H
#define JPEGZOOM_API_PICTURE_PIPELINE_H

#include <cstdint>

#include "decode/pack_picture_to_yuy2.h"
#include "support/cpu_features.h"
#include "support/status.h"

namespace jpegzoom {

// The stream of packing a decoded picture into a black frame, zooming the
// frame in place and encoding it (ZoomAndEncodeFrame), made without the
// frame: its rows are packed only as the zoom reaches them, a few at a time,
// and the zoomed rows go to the encoder a band at a time. Width is even and
// positive; 0 <= cropWidth <= width. Gives the stream length, kNoMemory or
// kDoesNotFit.
Result<int32_t> ZoomAndEncodePicture(const PictureView& picture, int32_t cropWidth,
                                     int32_t cropHeight, uint8_t* outJpeg, int32_t outCapacity,
                                     int32_t width, int32_t height, SimdLevel level);

}  // namespace jpegzoom

#endif
