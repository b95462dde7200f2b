// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_DECODE_PACK_DECODED_PICTURE_H
#define JPEGZOOM_DECODE_PACK_DECODED_PICTURE_H

#include <cstdint>

#include "decode/yuy2_area.h"

struct AVFrame;

namespace jpegzoom {

// Packs a picture from the decoder into the area of the YUY2 frame (see
// PackPictureToYuy2): 4:2:0, 4:2:2 and greyscale pictures are copied sample
// by sample; any other layout is converted first. A picture that cannot be
// converted leaves the area black. Returns false only when the conversion's
// buffer could not be obtained; the area is then left alone.
bool PackDecodedPicture(const AVFrame& picture, const Yuy2Area& area);

}  // namespace jpegzoom

#endif
