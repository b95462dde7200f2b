// SPDX-License-Identifier: BSD-3-Clause
#include "decode/pack_picture_to_yuy2.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "decode/pack_kernels.h"

namespace jpegzoom {
namespace {

const uint8_t* PlaneRow(const PictureView& picture, int plane, int32_t row) {
  return picture.planes[plane] + static_cast<std::ptrdiff_t>(row) * picture.strides[plane];
}

// Frame row i takes chroma row i / 2 of a 4:2:0 picture and chroma row i of a
// 4:2:2 one; pixel pair m takes chroma column m.
void PackPlanarRow(const PackKernels& kernels, const PictureView& picture, int32_t row,
                   int32_t columns, uint8_t* out) {
  const uint8_t* y = PlaneRow(picture, 0, row);
  if (picture.layout == PictureLayout::kGrey) {
    kernels.interleaveRow(y, nullptr, nullptr, columns, out);
    return;
  }
  const int32_t chromaRow = picture.layout == PictureLayout::kYuv420 ? row / 2 : row;
  kernels.interleaveRow(y, PlaneRow(picture, 1, chromaRow), PlaneRow(picture, 2, chromaRow),
                        columns, out);
}

}  // namespace

// Each byte of the area is written once: black follows the picture within a
// row instead of being laid down under it first.
void PackPictureToYuy2(const PictureView& picture, const Yuy2Area& area) {
  PackPictureToYuy2AtLevel(picture, area, DetectSimdLevel());
}

void PackPictureRow(const PictureView& picture, int32_t columns, int32_t row, uint8_t* out,
                    SimdLevel level) {
  const PackKernels kernels = SelectPackKernels(level);
  const int32_t packed =
      row < picture.height ? std::clamp(picture.width, 0, std::max(columns, 0)) : 0;
  if (packed > 0 && picture.layout == PictureLayout::kPackedYuyv) {
    std::memcpy(out, PlaneRow(picture, 0, row), 2 * static_cast<std::size_t>(packed));
  } else if (packed > 0) {
    PackPlanarRow(kernels, picture, row, packed, out);
  }
  kernels.fillBlack(out, packed, columns);
}

void PackPictureToYuy2AtLevel(const PictureView& picture, const Yuy2Area& area,
                              SimdLevel level) {
  const std::size_t frameStride = 2 * static_cast<std::size_t>(area.width);
  for (int32_t i = 0; i < area.rows; ++i) {
    PackPictureRow(picture, area.columns, i, area.frame + static_cast<std::size_t>(i) * frameStride,
                   level);
  }
}

}  // namespace jpegzoom
