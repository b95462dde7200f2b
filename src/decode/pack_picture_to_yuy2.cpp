// SPDX-License-Identifier: BSD-3-Clause
#include "decode/pack_picture_to_yuy2.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "decode/pack_kernels.h"
#include "support/target_attributes.h"

#if defined(JPEGZOOM_X86)
#include <emmintrin.h>
#elif defined(JPEGZOOM_ARM64)
#include <arm_neon.h>
#endif

namespace jpegzoom {
namespace {

constexpr uint8_t kNeutralChroma = 0x80;

const uint8_t* PlaneRow(const PictureView& picture, int plane, int32_t row) {
  return picture.planes[plane] + static_cast<std::ptrdiff_t>(row) * picture.strides[plane];
}

// Pixels [begin, columns) of a row: luma, then U for even and V for odd
// pixels; a null u stands for neutral chroma.
void InterleaveRowScalar(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t begin,
                         int32_t columns, uint8_t* out) {
  for (int32_t j = begin; j < columns; ++j) {
    out[2 * j] = y[j];
    if (u == nullptr) {
      out[2 * j + 1] = kNeutralChroma;
    } else {
      out[2 * j + 1] = (j % 2 == 0) ? u[j / 2] : v[(j - 1) / 2];
    }
  }
}

}  // namespace

void InterleaveRowPortable(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t columns,
                           uint8_t* out) {
  InterleaveRowScalar(y, u, v, 0, columns, out);
}

void FillBlackPixelsScalar(uint8_t* row, int32_t begin, int32_t end) {
  for (int32_t j = begin; j < end; ++j) {
    row[2 * j] = 0x00;
    row[2 * j + 1] = kNeutralChroma;
  }
}

#if defined(JPEGZOOM_X86)
// Sixteen pixels a step, the rest one by one.
JPEGZOOM_TARGET("sse2")
void InterleaveRowSse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t columns,
                       uint8_t* out) {
  int32_t j = 0;
  const __m128i neutral = _mm_set1_epi8(static_cast<char>(kNeutralChroma));
  for (; j + 16 <= columns; j += 16) {
    const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + j));
    __m128i chroma = neutral;
    if (u != nullptr) {
      chroma = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + j / 2)),
                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + j / 2)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * j), _mm_unpacklo_epi8(luma, chroma));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * j + 16),
                     _mm_unpackhi_epi8(luma, chroma));
  }
  InterleaveRowScalar(y, u, v, j, columns, out);
}

JPEGZOOM_TARGET("sse2") void FillBlackPixelsSse2(uint8_t* row, int32_t begin, int32_t end) {
  int32_t j = begin;
  const __m128i black = _mm_set1_epi16(static_cast<short>(kNeutralChroma << 8));
  for (; j + 8 <= end; j += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * j), black);
  }
  FillBlackPixelsScalar(row, j, end);
}
#endif

#if defined(JPEGZOOM_ARM64)
void InterleaveRowNeon(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t columns,
                       uint8_t* out) {
  int32_t j = 0;
  for (; j + 16 <= columns; j += 16) {
    uint8x16x2_t pixels;
    pixels.val[0] = vld1q_u8(y + j);
    pixels.val[1] = u == nullptr ? vdupq_n_u8(kNeutralChroma)
                                 : vzip1q_u8(vcombine_u8(vld1_u8(u + j / 2), vdup_n_u8(0)),
                                             vcombine_u8(vld1_u8(v + j / 2), vdup_n_u8(0)));
    vst2q_u8(out + 2 * j, pixels);
  }
  InterleaveRowScalar(y, u, v, j, columns, out);
}

void FillBlackPixelsNeon(uint8_t* row, int32_t begin, int32_t end) {
  int32_t j = begin;
  const uint16x8_t black = vdupq_n_u16(kNeutralChroma << 8);
  for (; j + 8 <= end; j += 8) vst1q_u8(row + 2 * j, vreinterpretq_u8_u16(black));
  FillBlackPixelsScalar(row, j, end);
}
#endif

namespace {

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
