// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_DECODE_VIEW_DECODED_PICTURE_H
#define JPEGZOOM_DECODE_VIEW_DECODED_PICTURE_H

#include <cstdint>

#include "decode/pack_picture_to_yuy2.h"
#include "support/function_ref.h"
#include "support/status.h"

struct AVFrame;

namespace jpegzoom {

// Takes a decoded picture while its memory is valid, for the length of the
// call. The decode takes its kNoMemory as its own; what else it gives is the
// consumer's to keep.
using PictureConsumer = FunctionRef<Status(const PictureView&)>;

// Hands a picture from the decoder to `consume` as a PictureView: 4:2:0,
// 4:2:2 and greyscale pictures as they are; any other layout converted to
// packed YUYV first, or an empty view when it cannot be converted. kNoMemory
// when the conversion's buffer could not be obtained (`consume` is then not
// called), else what `consume` gave.
Status ViewDecodedPicture(const AVFrame& picture, PictureConsumer consume);

}  // namespace jpegzoom

#endif
