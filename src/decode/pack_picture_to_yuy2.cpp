#include "decode/pack_picture_to_yuy2.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace jpegzoom {
namespace {

constexpr uint8_t kNeutralChroma = 0x80;

const uint8_t* PlaneRow(const PictureView& picture, int plane, int32_t row) {
  return picture.planes[plane] + static_cast<std::ptrdiff_t>(row) * picture.strides[plane];
}

// Frame row i takes chroma row i / 2 of a 4:2:0 picture and chroma row i of a
// 4:2:2 one; pixel pair m takes chroma column m.
void PackPlanarRow(const PictureView& picture, int32_t row, int32_t columns, uint8_t* out) {
  const uint8_t* y = PlaneRow(picture, 0, row);
  if (picture.layout == PictureLayout::kGrey) {
    for (int32_t j = 0; j < columns; ++j) {
      out[2 * j] = y[j];
      out[2 * j + 1] = kNeutralChroma;
    }
    return;
  }
  const int32_t chromaRow = picture.layout == PictureLayout::kYuv420 ? row / 2 : row;
  const uint8_t* u = PlaneRow(picture, 1, chromaRow);
  const uint8_t* v = PlaneRow(picture, 2, chromaRow);
  for (int32_t j = 0; j < columns; ++j) {
    out[2 * j] = y[j];
    out[2 * j + 1] = (j % 2 == 0) ? u[j / 2] : v[(j - 1) / 2];
  }
}

}  // namespace

void PackPictureToYuy2(const PictureView& picture, int32_t width, int32_t height, uint8_t* frame) {
  const int32_t rows = std::min(picture.height, height);
  const int32_t columns = std::min(picture.width, width);
  if (rows <= 0 || columns <= 0) return;
  const std::size_t frameStride = 2 * static_cast<std::size_t>(width);
  for (int32_t i = 0; i < rows; ++i) {
    uint8_t* out = frame + static_cast<std::size_t>(i) * frameStride;
    if (picture.layout == PictureLayout::kPackedYuyv) {
      std::memcpy(out, PlaneRow(picture, 0, i), 2 * static_cast<std::size_t>(columns));
    } else {
      PackPlanarRow(picture, i, columns, out);
    }
  }
}

}  // namespace jpegzoom
