// SPDX-License-Identifier: BSD-3-Clause
#include "ffmpeg_reference_decoder.h"

#include <cstdarg>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace jpegzoom::testing {
namespace {

// Runs FFmpeg's Motion-JPEG decoder on a JPEG in memory so that tests can compare its planes and
// its warning count with other output. The callback overload owns the FFmpeg objects and lends the
// finished frame out; the short overload builds on it and copies the planes while the frame is
// still alive. The count goes through one file-wide counter and a process-wide log callback, so
// two decodes must not overlap in time. The YUY2 helper needs no decoder and spreads packed
// samples into three full-size planes.
int g_warnings = 0;  // FFmpeg's log callback carries no user pointer

// FFmpeg's levels grow with verbosity, so errors (16) and warnings (24) are counted while info
// (32) is not.
void CountWarnings(void*, int level, const char*, va_list) {
  if (level <= AV_LOG_WARNING) ++g_warnings;
}

}  // namespace

bool DecodeWithFfmpeg(const Bytes& jpeg, const std::function<void(const AVFrame&)>& use,
                      int* warnings, const std::function<void(AVCodecContext*)>& configure) {
  g_warnings = 0;
  av_log_set_callback(CountWarnings);
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  context->thread_count = 1;
  if (configure) configure(context);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  Bytes padded(jpeg);
  // Decoders may read past the end of a packet, so zero bytes follow the data while packet->size
  // still gives the true length.
  padded.resize(jpeg.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  packet->data = padded.data();
  packet->size = static_cast<int>(jpeg.size());
  const bool decoded = avcodec_open2(context, codec, nullptr) == 0 &&
                       avcodec_send_packet(context, packet) == 0 &&
                       avcodec_receive_frame(context, frame) == 0;
  if (decoded) use(*frame);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  av_log_set_callback(av_log_default_callback);
  if (warnings != nullptr) *warnings = g_warnings;
  return decoded;
}

DecodedJpeg DecodeWithFfmpeg(const Bytes& jpeg) {
  DecodedJpeg picture;
  int warnings = 0;
  picture.ok = DecodeWithFfmpeg(
      jpeg,
      [&picture](const AVFrame& frame) {
        picture.width = frame.width;
        picture.height = frame.height;
        picture.components = 3;
        picture.fullResolutionChroma =
            frame.format == AV_PIX_FMT_YUVJ444P || frame.format == AV_PIX_FMT_YUV444P;
        // Any other chroma layout leaves the planes empty although ok still becomes true, so
        // callers check fullResolutionChroma before reading them.
        if (!picture.fullResolutionChroma) return;
        for (int plane = 0; plane < 3; ++plane) {
          Bytes& out = plane == 0 ? picture.y : plane == 1 ? picture.cb : picture.cr;
          out.resize(static_cast<size_t>(frame.width) * frame.height);
          for (int r = 0; r < frame.height; ++r) {
            // linesize may exceed the width, hence a copy row by row.
            std::memcpy(out.data() + static_cast<size_t>(r) * frame.width,
                        frame.data[plane] + static_cast<ptrdiff_t>(r) * frame.linesize[plane],
                        frame.width);
          }
        }
      },
      &warnings);
  picture.warnings = warnings;
  return picture;
}

void WidenYuy2To444(const Bytes& frame, int32_t width, int32_t height, Bytes& y, Bytes& cb,
                    Bytes& cr) {
  const size_t pixels = static_cast<size_t>(width) * height;
  y.resize(pixels);
  cb.resize(pixels);
  cr.resize(pixels);
  for (size_t p = 0; p < pixels; ++p) {
    // Clearing the low bit finds the pair's first pixel: p = 5 gives pair 4, so Y comes from byte
    // 10, Cb from byte 9 and Cr from byte 11.
    const size_t pair = p & ~static_cast<size_t>(1);
    y[p] = frame[2 * p];
    cb[p] = frame[2 * pair + 1];
    cr[p] = frame[2 * pair + 3];
  }
}

}  // namespace jpegzoom::testing
