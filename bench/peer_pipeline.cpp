// SPDX-License-Identifier: BSD-3-Clause
#include "peer_pipeline.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// jpeglib.h relies on <cstdio> for size_t and FILE.
#include <jpeglib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace jpegzoom::bench {
namespace {

// Runs the comparison pipeline on FFmpeg and libjpeg: an optional Motion-JPEG decode, a bilinear
// enlargement of the top-left window to planar 4:4:4, and a JPEG encode. Both zoom functions
// allocate a Planes444, let Scale fill it and pass it to PeerEncode444; the JPEG variant does so
// inside a callback of Decode, while the decoded picture is still alive. A failed step skips the
// later ones and leaves the length at 0. The contexts live only for one call, so their setup is
// part of what a caller measures.
bool Scale(const uint8_t* const srcData[4], const int srcStride[4], AVPixelFormat srcFormat,
           int32_t cropWidth, int32_t cropHeight, int32_t width, int32_t height,
           const Planes444& out) {
  // Cropping needs no copy: the scaler is told that the source has the window's size, while the
  // strides passed later remain those of the full picture.
  SwsContext* sws = sws_getContext(cropWidth, cropHeight, srcFormat, width, height,
                                   AV_PIX_FMT_YUV444P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (sws == nullptr) return false;
  uint8_t* const dst[4] = {out.plane[0], out.plane[1], out.plane[2], nullptr};
  const int dstStride[4] = {width, width, width, 0};
  const int rows = sws_scale(sws, srcData, srcStride, 0, cropHeight, dst, dstStride);
  sws_freeContext(sws);
  return rows == height;
}

// Full-range 4:2:0 is what the decoder reports for JFIF; the samples are
// taken as they are, as the library does, so no range conversion is asked for.
AVPixelFormat WithoutRangeFlag(int format) {
  // The two formats have the same memory layout and differ only in the range they declare.
  return format == AV_PIX_FMT_YUVJ420P ? AV_PIX_FMT_YUV420P : static_cast<AVPixelFormat>(format);
}

// Decodes with a fresh decoder and passes the picture to use, then tears the
// decoder down.
template <typename Use>
bool Decode(const uint8_t* jpeg, int32_t jpegSize, Use use) {
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  AVPacket* packet = av_packet_alloc();
  AVFrame* picture = av_frame_alloc();
  bool ok = context && packet && picture && avcodec_open2(context, codec, nullptr) == 0;
  if (ok) {
    // The packet only borrows the caller's bytes. It has no buffer reference of its own, so
    // av_packet_free does not release them.
    packet->data = const_cast<uint8_t*>(jpeg);
    packet->size = jpegSize;
    ok = avcodec_send_packet(context, packet) == 0 && avcodec_receive_frame(context, picture) == 0;
  }
  if (ok) ok = use(*picture);
  // Reached on every path, including failed allocations, since these functions accept a pointer to
  // null.
  av_frame_free(&picture);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  return ok;
}

}  // namespace

bool Planes444::Allocate(int32_t width, int32_t height) {
  // If one allocation fails the others stay set, so the caller has to call Release even after a
  // false result.
  for (auto& p : plane) p = static_cast<uint8_t*>(av_malloc(static_cast<size_t>(width) * height));
  return plane[0] && plane[1] && plane[2];
}

void Planes444::Release() {
  // av_freep also sets the pointer to null, which makes a second Release harmless.
  for (auto& p : plane) av_freep(&p);
}

bool PeerScaleYuy2(const uint8_t* yuy2, int32_t width, int32_t height, int32_t cropWidth,
                   int32_t cropHeight, const Planes444& out) {
  const uint8_t* const src[4] = {yuy2, nullptr, nullptr, nullptr};
  const int srcStride[4] = {2 * width, 0, 0, 0};
  return Scale(src, srcStride, AV_PIX_FMT_YUYV422, cropWidth, cropHeight, width, height, out);
}

int32_t PeerEncode444(const Planes444& planes, int32_t width, int32_t height, uint8_t* out,
                      int32_t capacity) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = out;
  unsigned long size = static_cast<unsigned long>(capacity);
  // libjpeg writes into the caller's buffer while the stream fits. If it does not, libjpeg
  // allocates a larger one and changes the pointer, which is how the check at the end notices.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_YCbCr;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, JCS_YCbCr);
  for (int c = 0; c < 3; ++c) {
    // The defaults for YCbCr subsample the chroma 2 x 2, so the factors must be reset after
    // jpeg_set_defaults and jpeg_set_colorspace.
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  // The standard luminance and chrominance tables scaled to 10 percent.
  jpeg_set_linear_quality(&cinfo, 10, TRUE);
  cinfo.dct_method = JDCT_FLOAT;
  cinfo.optimize_coding = FALSE;
  // Raw input bypasses colour conversion and downsampling. Rows are then read in whole blocks, so
  // width has to be a multiple of 8.
  cinfo.raw_data_in = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  JSAMPROW rows[3][DCTSIZE];
  JSAMPARRAY components[3] = {rows[0], rows[1], rows[2]};
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int c = 0; c < 3; ++c) {
      for (int r = 0; r < DCTSIZE; ++r) {
        // The last row is repeated to fill the final block row: with height 12 the second pass
        // asks for rows 8 to 15, and 12 to 15 become row 11.
        const int32_t y = std::min<int32_t>(cinfo.next_scanline + r, height - 1);
        rows[c][r] = planes.plane[c] + static_cast<size_t>(width) * y;
      }
    }
    jpeg_write_raw_data(&cinfo, components, DCTSIZE);
  }
  // Buffer and size are updated only here, so neither may be read earlier.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (buffer != out) {  // grew past the caller's buffer
    std::free(buffer);
    return 0;
  }
  return static_cast<int32_t>(size);
}

bool PeerDecodeOnly(const uint8_t* jpeg, int32_t jpegSize) {
  return Decode(jpeg, jpegSize, [](const AVFrame&) { return true; });
}

int32_t PeerZoomYuy2(const uint8_t* yuy2, int32_t width, int32_t height, int32_t cropWidth,
                     int32_t cropHeight, uint8_t* out, int32_t capacity) {
  Planes444 planes;
  int32_t length = 0;
  if (planes.Allocate(width, height) &&
      PeerScaleYuy2(yuy2, width, height, cropWidth, cropHeight, planes)) {
    length = PeerEncode444(planes, width, height, out, capacity);
  }
  planes.Release();
  return length;
}

int32_t PeerZoomJpeg(const uint8_t* jpeg, int32_t jpegSize, int32_t width, int32_t height,
                     int32_t cropWidth, int32_t cropHeight, uint8_t* out, int32_t capacity) {
  Planes444 planes;
  int32_t length = 0;
  if (planes.Allocate(width, height)) {
    // The result of Decode can be ignored, because length changes only once the encoder has run.
    Decode(jpeg, jpegSize, [&](const AVFrame& picture) {
      const uint8_t* const src[4] = {picture.data[0], picture.data[1], picture.data[2], nullptr};
      // The decoder may pad its rows, so its own line sizes are used, not the width.
      const int stride[4] = {picture.linesize[0], picture.linesize[1], picture.linesize[2], 0};
      if (!Scale(src, stride, WithoutRangeFlag(picture.format), cropWidth, cropHeight, width,
                 height, planes)) {
        return false;
      }
      length = PeerEncode444(planes, width, height, out, capacity);
      return true;
    });
  }
  planes.Release();
  return length;
}

}  // namespace jpegzoom::bench
