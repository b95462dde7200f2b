#ifndef JPEGZOOM_DECODE_PACK_PICTURE_TO_YUY2_H
#define JPEGZOOM_DECODE_PACK_PICTURE_TO_YUY2_H

#include <cstdint>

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

// Copies the picture into the top-left corner of a YUY2 frame of
// width x height pixels, clipping what lies beyond the frame. Frame bytes the
// picture does not cover keep their value.
void PackPictureToYuy2(const PictureView& picture, int32_t width, int32_t height, uint8_t* frame);

}  // namespace jpegzoom

#endif
