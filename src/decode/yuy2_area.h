// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_DECODE_YUY2_AREA_H
#define JPEGZOOM_DECODE_YUY2_AREA_H

#include <cstdint>

namespace jpegzoom {

// The part of a YUY2 frame that the decoding step writes: the top-left
// columns x rows pixels of a frame `width` pixels wide, whose rows lie
// 2 x width bytes apart. Bytes outside it are left alone.
struct Yuy2Area {
  uint8_t* frame;
  int32_t width;
  int32_t columns;
  int32_t rows;
};

}  // namespace jpegzoom

#endif
