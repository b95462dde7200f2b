// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_DECODE_PACK_PICTURE_TO_YUY2_H
#define JPEGZOOM_DECODE_PACK_PICTURE_TO_YUY2_H

#include <cstdint>

#include "decode/yuy2_area.h"
#include "support/cpu_features.h"

namespace jpegzoom {

// How the samples of a decoded picture are laid out in its planes.
enum class PictureLayout {
  kYuv420,      // Y, U, V planes; chroma halved across and down
  kYuv422,      // Y, U, V planes; chroma halved across only
  kGrey,        // Y plane only
  kPackedYuyv,  // one plane of Y U Y V per pixel pair
};

// A decoded picture as the packing sees it: plane starts and line strides in
// bytes. A stride may be negative (rows stored bottom up) or exceed the row.
struct PictureView {
  PictureLayout layout = PictureLayout::kGrey;
  int32_t width = 0;
  int32_t height = 0;
  const uint8_t* planes[3] = {nullptr, nullptr, nullptr};
  int32_t strides[3] = {0, 0, 0};
};

// Writes every byte of the area: the picture's samples where it lands (its
// top-left corner on the frame's, clipped to the area) and black (Y 0, U and
// V 128) everywhere else, so that an empty picture blackens the whole area.
void PackPictureToYuy2(const PictureView& picture, const Yuy2Area& area);

// The same with the row kernels of `level` (at most CpuSimdLevel()).
void PackPictureToYuy2AtLevel(const PictureView& picture, const Yuy2Area& area,
                              SimdLevel level);

// One row of that, `row` of an area `columns` pixels wide, at out.
void PackPictureRow(const PictureView& picture, int32_t columns, int32_t row, uint8_t* out,
                    SimdLevel level);

}  // namespace jpegzoom

#endif
