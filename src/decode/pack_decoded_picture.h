#ifndef JPEGZOOM_DECODE_PACK_DECODED_PICTURE_H
#define JPEGZOOM_DECODE_PACK_DECODED_PICTURE_H

#include <cstdint>

struct AVFrame;

namespace jpegzoom {

// Packs a picture from the decoder into the top-left corner of the YUY2 frame,
// clipped to it. 4:2:0, 4:2:2 and greyscale pictures are copied sample by
// sample; any other layout is converted first. A picture that cannot be
// converted leaves the frame as it was. Returns false only when the
// conversion's buffer could not be obtained.
bool PackDecodedPicture(const AVFrame& picture, int32_t width, int32_t height, uint8_t* frame);

}  // namespace jpegzoom

#endif
