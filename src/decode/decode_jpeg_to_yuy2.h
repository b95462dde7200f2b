#ifndef JPEGZOOM_DECODE_DECODE_JPEG_TO_YUY2_H
#define JPEGZOOM_DECODE_DECODE_JPEG_TO_YUY2_H

#include <cstddef>
#include <cstdint>

#include "decode/yuy2_area.h"

namespace jpegzoom {

// Decodes jpegSize bytes of JPEG at jpegData with a decoder of its own and
// writes the area of the YUY2 frame: the picture where it lands in the
// top-left corner, clipped to the area, and black wherever it does not reach.
// When no picture comes out (no data, not a JPEG) the whole area is black.
// The decoder reads a padded copy of the input that it makes at inputCopy,
// room the caller provides (DecodeInputBytes), so that the call's working
// memory can be one block. Returns false only when working memory (the
// decoder's context or picture, a conversion buffer) could not be obtained.
bool DecodeJpegToYuy2(const uint8_t* jpegData, int32_t jpegSize, const Yuy2Area& area,
                      uint8_t* inputCopy);

// The room DecodeJpegToYuy2 needs at inputCopy: the input and the padding
// that the decoder may read past it.
std::size_t DecodeInputBytes(int32_t jpegSize);

}  // namespace jpegzoom

#endif
