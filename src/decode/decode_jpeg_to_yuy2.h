#ifndef JPEGZOOM_DECODE_DECODE_JPEG_TO_YUY2_H
#define JPEGZOOM_DECODE_DECODE_JPEG_TO_YUY2_H

#include <cstdint>

namespace jpegzoom {

// Decodes jpegSize bytes of JPEG at jpegData with a decoder of its own and
// packs the picture into the top-left corner of the YUY2 frame (width x height
// pixels), clipped to it. When no picture comes out (no data, not a JPEG) the
// frame is left as it was. Returns false only when working memory (the input
// copy, the decoder's context or picture, a conversion buffer) could not be
// obtained.
bool DecodeJpegToYuy2(const uint8_t* jpegData, int32_t jpegSize, int32_t width, int32_t height,
                      uint8_t* frame);

}  // namespace jpegzoom

#endif
