#include "decode/decode_jpeg_to_yuy2.h"

#include <cstddef>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
}

#include "decode/limit_jpeg_rows.h"
#include "decode/pack_decoded_picture.h"
#include "decode/pack_picture_to_yuy2.h"

namespace jpegzoom {
namespace {

enum class Outcome { kPacked, kNoPicture, kNoMemory };

// The input copy belongs to the call, which releases it itself.
void KeepInputCopy(void*, uint8_t*) {}

// Hands the decoder the padded input copy and packs the picture it yields, if
// any. The copy goes in as a counted reference, so that the decoder takes it
// as it is instead of copying it once more.
Outcome DecodeOnePacket(AVCodecContext* context, uint8_t* input, int32_t size,
                        const Yuy2Area& area) {
  AVFrame* picture = av_frame_alloc();
  AVBufferRef* reference =
      av_buffer_create(input, static_cast<std::size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE,
                       KeepInputCopy, nullptr, AV_BUFFER_FLAG_READONLY);
  Outcome outcome = Outcome::kNoMemory;
  if (picture != nullptr && reference != nullptr) {
    AVPacket packet{};
    packet.buf = reference;
    packet.data = input;
    packet.size = size;
    outcome = Outcome::kNoPicture;
    if (avcodec_send_packet(context, &packet) >= 0 &&
        avcodec_receive_frame(context, picture) >= 0) {
      outcome = PackDecodedPicture(*picture, area) ? Outcome::kPacked : Outcome::kNoMemory;
    }
  }
  av_buffer_unref(&reference);
  av_frame_free(&picture);
  return outcome;
}

Outcome DecodeAndPack(const uint8_t* jpegData, int32_t jpegSize, const Yuy2Area& area,
                      uint8_t* input) {
  if (jpegData == nullptr || jpegSize <= 0) return Outcome::kNoPicture;

  // The decoder may read a little past the end of its input, and the caller's
  // buffer has no room for that: it gets a zero-padded copy instead, which
  // outlives every reference the decoder takes.
  std::memcpy(input, jpegData, static_cast<std::size_t>(jpegSize));
  std::memset(input + jpegSize, 0, AV_INPUT_BUFFER_PADDING_SIZE);
  // Rows below the area would be decoded only to be left unread.
  LimitJpegToRows(input, jpegSize, area.width, area.rows);

  const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
  if (decoder == nullptr) return Outcome::kNoPicture;
  AVCodecContext* context = avcodec_alloc_context3(decoder);
  if (context == nullptr) return Outcome::kNoMemory;
  // The library starts no threads of its own, nor lets the decoder start any.
  context->thread_count = 1;
  Outcome outcome = Outcome::kNoPicture;
  if (avcodec_open2(context, decoder, nullptr) >= 0) {
    outcome = DecodeOnePacket(context, input, jpegSize, area);
  }
  avcodec_free_context(&context);
  return outcome;
}

}  // namespace

std::size_t DecodeInputBytes(int32_t jpegSize) {
  return static_cast<std::size_t>(jpegSize > 0 ? jpegSize : 0) + AV_INPUT_BUFFER_PADDING_SIZE;
}

bool DecodeJpegToYuy2(const uint8_t* jpegData, int32_t jpegSize, const Yuy2Area& area,
                      uint8_t* inputCopy) {
  const Outcome outcome = DecodeAndPack(jpegData, jpegSize, area, inputCopy);
  if (outcome == Outcome::kNoPicture) PackPictureToYuy2(PictureView{}, area);
  return outcome != Outcome::kNoMemory;
}

}  // namespace jpegzoom
