#ifndef JPEGZOOM_DECODE_DECODE_JPEG_TO_YUY2_H
#define JPEGZOOM_DECODE_DECODE_JPEG_TO_YUY2_H

#include <cstdint>

#include "decode/yuy2_area.h"

namespace jpegzoom {

// Decodes jpegSize bytes of JPEG at jpegData with a decoder of its own and
// writes the area of the YUY2 frame: the picture where it lands in the
// top-left corner, clipped to the area, and black wherever it does not reach.
// When no picture comes out (no data, not a JPEG) the whole area is black.
// Returns false only when working memory (the input copy, the decoder's
// context or picture, a conversion buffer) could not be obtained, or the
// decoder reported running out of it. Where it can show that the rows below
// the area make no difference to it, it leaves them undecoded.
bool DecodeJpegToYuy2(const uint8_t* jpegData, int32_t jpegSize, const Yuy2Area& area);

// The same, decoding every row: the straightforward decode that the partial
// one must match, kept as its oracle.
bool DecodeWholeJpegToYuy2(const uint8_t* jpegData, int32_t jpegSize, const Yuy2Area& area);

}  // namespace jpegzoom

#endif
