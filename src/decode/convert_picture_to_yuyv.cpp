// SPDX-License-Identifier: BSD-3-Clause
#include "decode/convert_picture_to_yuyv.h"

#include <cstddef>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace jpegzoom {
namespace {

// The decoder marks full range with the deprecated "J" formats; the scaler
// wants the plain format and the range given explicitly, and warns otherwise.
AVPixelFormat PlainFormat(AVPixelFormat format) {
  switch (format) {
    case AV_PIX_FMT_YUVJ411P:
      return AV_PIX_FMT_YUV411P;
    case AV_PIX_FMT_YUVJ440P:
      return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ444P:
      return AV_PIX_FMT_YUV444P;
    default:
      return format;
  }
}

// Room for the pair of a last odd pixel, and rows aligned for the scaler's
// vector code.
int32_t PackedStride(int32_t columns) {
  constexpr int32_t kAlignment = 64;
  return (2 * columns + 2 + kAlignment - 1) / kAlignment * kAlignment;
}

// Bit-exact C paths, so that the output bytes do not depend on the CPU.
constexpr int kScalerFlags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT;

}  // namespace

Conversion ConvertPictureToYuyv(const AVFrame& picture, HeapBuffer& packed, int32_t& stride) {
  packed = HeapBuffer();
  const int32_t columns = picture.width;
  const int32_t rows = picture.height;
  if (columns <= 0 || rows <= 0) return Conversion::kNotConvertible;
  SwsContext* scaler =
      sws_getContext(columns, rows, PlainFormat(static_cast<AVPixelFormat>(picture.format)),
                     columns, rows, AV_PIX_FMT_YUYV422, kScalerFlags, nullptr, nullptr, nullptr);
  if (scaler == nullptr) return Conversion::kNotConvertible;

  // Full range in and out: a JPEG's levels pass unchanged, and RGB becomes
  // YCbCr as JFIF defines it.
  const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
  Conversion result = Conversion::kNotConvertible;
  if (sws_setColorspaceDetails(scaler, bt601, 1, bt601, 1, 0, 1 << 16, 1 << 16) >= 0) {
    stride = PackedStride(columns);
    packed = HeapBuffer(static_cast<std::size_t>(stride) * rows);
    uint8_t* destination[4] = {packed.data(), nullptr, nullptr, nullptr};
    const int destinationStrides[4] = {stride, 0, 0, 0};
    if (!packed.ok()) {
      result = Conversion::kNoMemory;
    } else if (sws_scale(scaler, picture.data, picture.linesize, 0, rows, destination,
                         destinationStrides) == rows) {
      result = Conversion::kDone;
    }
  }
  sws_freeContext(scaler);
  if (result != Conversion::kDone) packed = HeapBuffer();
  return result;
}

}  // namespace jpegzoom
