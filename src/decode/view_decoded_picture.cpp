// SPDX-License-Identifier: BSD-3-Clause
#include "decode/view_decoded_picture.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "decode/convert_picture_to_yuyv.h"
#include "decode/pack_picture_to_yuy2.h"
#include "support/heap_buffer.h"

namespace jpegzoom {
namespace {

bool LayoutOf(int format, PictureLayout& layout) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUV420P:
      layout = PictureLayout::kYuv420;
      return true;
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUV422P:
      layout = PictureLayout::kYuv422;
      return true;
    case AV_PIX_FMT_GRAY8:
      layout = PictureLayout::kGrey;
      return true;
    default:
      return false;
  }
}

}  // namespace

Status ViewDecodedPicture(const AVFrame& picture, PictureConsumer consume) {
  PictureView view;
  view.width = picture.width;
  view.height = picture.height;
  if (LayoutOf(picture.format, view.layout)) {
    for (int plane = 0; plane < 3; ++plane) {
      view.planes[plane] = picture.data[plane];
      view.strides[plane] = picture.linesize[plane];
    }
    return consume(view);
  }

  // The whole picture is converted, so that a clipped one shows exactly the
  // top-left of what an unclipped one would: the scaler's chroma filter reaches
  // across the clipping edge.
  view.layout = PictureLayout::kPackedYuyv;
  HeapBuffer packed;
  const Conversion conversion = ConvertPictureToYuyv(picture, packed, view.strides[0]);
  if (conversion == Conversion::kNoMemory) return Status::kNoMemory;
  if (conversion == Conversion::kDone) {
    view.planes[0] = packed.data();
  } else {
    view = PictureView{};
  }
  return consume(view);
}

}  // namespace jpegzoom
