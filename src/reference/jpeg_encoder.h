// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_JPEG_ENCODER_H
#define JPEGZOOM_JPEGENC_JPEG_ENCODER_H

#include <cstdint>

namespace jpegzoom {

// Encodes a planar 4:2:2 image (Y width x height, U and V (width / 2) x height)
// as a baseline JFIF stream at output and stores its length. Sizes that are
// not multiples of 8 are coded with their last column and row repeated into
// the partial edge blocks. Nothing is written at or past outputCapacity; when
// the stream does not fit, or working memory cannot be obtained, length is
// left as it was.
void EncodePlanar422ToJpeg(const uint8_t* yPlane, const uint8_t* uPlane, const uint8_t* vPlane,
                           int32_t width, int32_t height, uint8_t* output,
                           int32_t outputCapacity, int32_t& length);

}  // namespace jpegzoom

#endif
