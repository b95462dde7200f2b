#include "decode/decode_jpeg_to_yuy2.h"

#include <cstddef>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "decode/pack_decoded_picture.h"
#include "support/heap_buffer.h"

namespace jpegzoom {
namespace {

// Hands the decoder one packet and packs the picture it yields, if any.
// False when the picture record or the packing's buffer cannot be obtained.
bool DecodeOnePacket(AVCodecContext* context, uint8_t* data, int32_t size, int32_t width,
                     int32_t height, uint8_t* frame) {
  AVFrame* picture = av_frame_alloc();
  if (picture == nullptr) return false;
  AVPacket packet{};
  packet.data = data;
  packet.size = size;
  bool obtained = true;
  if (avcodec_send_packet(context, &packet) >= 0 && avcodec_receive_frame(context, picture) >= 0) {
    obtained = PackDecodedPicture(*picture, width, height, frame);
  }
  av_frame_free(&picture);
  return obtained;
}

}  // namespace

bool DecodeJpegToYuy2(const uint8_t* jpegData, int32_t jpegSize, int32_t width, int32_t height,
                      uint8_t* frame) {
  if (jpegData == nullptr || jpegSize <= 0) return true;

  // The decoder may read a little past the end of its input, and the caller's
  // buffer has no room for that: it gets a zero-padded copy instead.
  HeapBuffer input(static_cast<std::size_t>(jpegSize) + AV_INPUT_BUFFER_PADDING_SIZE);
  if (!input.ok()) return false;
  std::memcpy(input.data(), jpegData, static_cast<std::size_t>(jpegSize));
  std::memset(input.data() + jpegSize, 0, AV_INPUT_BUFFER_PADDING_SIZE);

  const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
  if (decoder == nullptr) return true;
  AVCodecContext* context = avcodec_alloc_context3(decoder);
  if (context == nullptr) return false;
  // The library starts no threads of its own, nor lets the decoder start any.
  context->thread_count = 1;
  bool obtained = true;
  if (avcodec_open2(context, decoder, nullptr) >= 0) {
    obtained = DecodeOnePacket(context, input.data(), jpegSize, width, height, frame);
  }
  avcodec_free_context(&context);
  return obtained;
}

}  // namespace jpegzoom
