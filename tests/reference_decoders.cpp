/*
 * Decodes a JPEG stream with libjpeg or FFmpeg into full-resolution Y, Cb and Cr planes and
 * measures how far such planes lie from expected ones. Both decoders report failure through ok and
 * complaints through warnings. WidenYuy2To444 turns a YUY2 frame into planes of the same shape,
 * ready for Psnr. The FFmpeg path counts through a file-wide variable and a process-wide log
 * callback, so its calls must not overlap.
 */
#include "reference_decoders.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace jpegzoom::testing {
namespace {

// base has to stay the first member: libjpeg only keeps a pointer to it, and OnError casts that
// pointer back to reach jump.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the process, so this
// jumps back to the setjmp in DecodeWithLibjpeg.
void OnError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) ++cinfo->err->num_warnings;
}

int g_ffmpegWarnings = 0;  // test-side only: FFmpeg's log callback has no user pointer

void CountWarnings(void*, int level, const char*, va_list) {
  if (level <= AV_LOG_WARNING) ++g_ffmpegWarnings;
}

}  // namespace

DecodedPicture DecodeWithLibjpeg(const std::vector<uint8_t>& jpeg) {
  DecodedPicture picture;
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.emit_message = OnMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    picture.ok = false;
    return picture;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Set between these two calls because jpeg_read_header chooses the default output space and
  // jpeg_start_decompress acts on the choice.
  cinfo.out_color_space = JCS_YCbCr;
  jpeg_start_decompress(&cinfo);
  picture.width = static_cast<int32_t>(cinfo.output_width);
  picture.height = static_cast<int32_t>(cinfo.output_height);
  const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
  picture.y.resize(pixels);
  picture.cb.resize(pixels);
  picture.cr.resize(pixels);
  std::vector<uint8_t> row(3 * static_cast<size_t>(picture.width));
  while (cinfo.output_scanline < cinfo.output_height) {
    const size_t r = cinfo.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    for (int32_t x = 0; x < picture.width; ++x) {
      picture.y[r * picture.width + x] = row[3 * x];
      picture.cb[r * picture.width + x] = row[3 * x + 1];
      picture.cr[r * picture.width + x] = row[3 * x + 2];
    }
  }
  jpeg_finish_decompress(&cinfo);
  picture.warnings = err.base.num_warnings;
  jpeg_destroy_decompress(&cinfo);
  picture.ok = true;
  return picture;
}

DecodedPicture DecodeWithFfmpeg(const std::vector<uint8_t>& jpeg) {
  DecodedPicture picture;
  g_ffmpegWarnings = 0;
  av_log_set_callback(CountWarnings);
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  context->thread_count = 1;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::vector<uint8_t> padded(jpeg);
  // FFmpeg's readers may run past the end of the data, so the packet needs this zeroed padding,
  // which its size leaves out.
  padded.resize(jpeg.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  packet->data = padded.data();
  packet->size = static_cast<int>(jpeg.size());
  // Only 4:4:4 output is taken, as the copy below gives each plane the full width and height;
  // another format leaves ok false.
  if (avcodec_open2(context, codec, nullptr) == 0 && avcodec_send_packet(context, packet) == 0 &&
      avcodec_receive_frame(context, frame) == 0 &&
      (frame->format == AV_PIX_FMT_YUVJ444P || frame->format == AV_PIX_FMT_YUV444P)) {
    picture.width = frame->width;
    picture.height = frame->height;
    for (int plane = 0; plane < 3; ++plane) {
      std::vector<uint8_t>& out = plane == 0 ? picture.y : plane == 1 ? picture.cb : picture.cr;
      out.resize(static_cast<size_t>(frame->width) * frame->height);
      for (int r = 0; r < frame->height; ++r) {
        std::memcpy(out.data() + static_cast<size_t>(r) * frame->width,
                    frame->data[plane] + static_cast<ptrdiff_t>(r) * frame->linesize[plane],
                    frame->width);
      }
    }
    picture.ok = true;
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  av_log_set_callback(av_log_default_callback);
  picture.warnings = g_ffmpegWarnings;
  return picture;
}

double Psnr(const DecodedPicture& decoded, const std::vector<uint8_t>& y,
            const std::vector<uint8_t>& cb, const std::vector<uint8_t>& cr) {
  double sum = 0;
  size_t count = 0;
  auto add = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      const double d = static_cast<double>(a[i]) - b[i];
      sum += d * d;
    }
    count += a.size();
  };
  add(decoded.y, y);
  add(decoded.cb, cb);
  add(decoded.cr, cr);
  const double mse = sum / static_cast<double>(count);
  // Equal planes would divide by zero, so they get 99. A mean squared error of 1 gives about 48.13
  // dB.
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

void WidenYuy2To444(const std::vector<uint8_t>& frame, int32_t width, int32_t height,
                    std::vector<uint8_t>& y, std::vector<uint8_t>& cb, std::vector<uint8_t>& cr) {
  const size_t pixels = static_cast<size_t>(width) * height;
  y.resize(pixels);
  cb.resize(pixels);
  cr.resize(pixels);
  for (size_t p = 0; p < pixels; ++p) {
    // Clearing the low bit gives the pair's first pixel: p = 5 gives 4, so cb comes from byte 9
    // and cr from byte 11. Pairs are counted through the whole frame, so they match the rows only
    // for an even width.
    const size_t pair = p & ~static_cast<size_t>(1);
    y[p] = frame[2 * p];
    cb[p] = frame[2 * pair + 1];
    cr[p] = frame[2 * pair + 3];
  }
}

}  // namespace jpegzoom::testing
