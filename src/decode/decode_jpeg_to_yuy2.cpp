#include "decode/decode_jpeg_to_yuy2.h"

#include <cstddef>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "decode/jpeg_frame_size.h"
#include "decode/limit_jpeg_rows.h"
#include "decode/pack_decoded_picture.h"
#include "decode/pack_picture_to_yuy2.h"
#include "support/heap_buffer.h"

namespace jpegzoom {
namespace {

enum class Outcome { kPacked, kNoPicture, kNoMemory };

DecodedLayout LayoutOfFormat(int format) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUV420P:
      return DecodedLayout::kYuv420;
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUV422P:
      return DecodedLayout::kYuv422;
    case AV_PIX_FMT_GRAY8:
      return DecodedLayout::kGrey;
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUV444P:
      return DecodedLayout::kYuv444;
    default:
      return DecodedLayout::kOther;
  }
}

// The input copy belongs to the call, which releases it itself.
void KeepInputCopy(void*, uint8_t*) {}

// Hands the decoder the padded input copy and packs the picture it yields, if
// any. The copy goes in as a counted reference, so that the decoder takes it
// as it is instead of copying it once more.
Outcome DecodeOnePacket(AVCodecContext* context, HeapBuffer& input, int32_t size,
                        const Yuy2Area& area, DecodeReport& report) {
  AVFrame* picture = av_frame_alloc();
  AVBufferRef* reference = av_buffer_create(input.data(), input.size(), KeepInputCopy, nullptr,
                                            AV_BUFFER_FLAG_READONLY);
  Outcome outcome = Outcome::kNoMemory;
  if (picture != nullptr && reference != nullptr) {
    AVPacket packet{};
    packet.buf = reference;
    packet.data = input.data();
    packet.size = size;
    outcome = Outcome::kNoPicture;
    if (avcodec_send_packet(context, &packet) >= 0 &&
        avcodec_receive_frame(context, picture) >= 0) {
      report.width = picture->width;
      report.height = picture->height;
      report.layout = LayoutOfFormat(picture->format);
      outcome = PackDecodedPicture(*picture, area) ? Outcome::kPacked : Outcome::kNoMemory;
    }
  }
  av_buffer_unref(&reference);
  av_frame_free(&picture);
  return outcome;
}

// One decoder of its own over the prepared input copy. Stopping at the first
// error is how a damaged stream shows: the decoder reports errors it
// conceals only to its log, which belongs to the host.
Outcome DecodeWithOwnDecoder(HeapBuffer& input, int32_t size, const Yuy2Area& area,
                             const DecodeLimits& limits, bool stopAtFirstError,
                             DecodeReport& report) {
  const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
  if (decoder == nullptr) return Outcome::kNoPicture;
  AVCodecContext* context = avcodec_alloc_context3(decoder);
  if (context == nullptr) return Outcome::kNoMemory;
  // The library starts no threads of its own, nor lets the decoder start any.
  context->thread_count = 1;
  if (limits.maxPicturePixels > 0) context->max_pixels = limits.maxPicturePixels;
  if (stopAtFirstError) context->err_recognition |= AV_EF_EXPLODE;
  Outcome outcome = Outcome::kNoPicture;
  if (avcodec_open2(context, decoder, nullptr) >= 0) {
    outcome = DecodeOnePacket(context, input, size, area, report);
  }
  avcodec_free_context(&context);
  return outcome;
}

Outcome DecodeAndPack(const uint8_t* jpegData, int32_t jpegSize, const Yuy2Area& area,
                      const DecodeLimits& limits, DecodeReport& report) {
  if (jpegData == nullptr || jpegSize <= 0) return Outcome::kNoPicture;
  JpegFrameSize declared{};
  const bool sizeKnown = ReadJpegFrameSize(jpegData, jpegSize, declared);
  if (limits.maxPicturePixels > 0 && sizeKnown &&
      static_cast<int64_t>(declared.width) * declared.height > limits.maxPicturePixels) {
    report.outcome = DecodeOutcome::kTooLarge;
    report.width = declared.width;
    report.height = declared.height;
    return Outcome::kNoPicture;
  }

  // The decoder may read a little past the end of its input, and the caller's
  // buffer has no room for that: it gets a zero-padded copy instead. Declared
  // before the decoder, so that it outlives every reference the decoder takes.
  HeapBuffer input(static_cast<std::size_t>(jpegSize) + AV_INPUT_BUFFER_PADDING_SIZE);
  if (!input.ok()) return Outcome::kNoMemory;
  std::memcpy(input.data(), jpegData, static_cast<std::size_t>(jpegSize));
  std::memset(input.data() + jpegSize, 0, AV_INPUT_BUFFER_PADDING_SIZE);
  // Rows below the area would be decoded only to be left unread.
  const bool rowsLimited = LimitJpegToRows(input.data(), jpegSize, area.width, area.rows);

  Outcome outcome = DecodeWithOwnDecoder(input, jpegSize, area, limits, limits.reportDamage, report);
  if (outcome == Outcome::kNoPicture && limits.reportDamage) {
    outcome = DecodeWithOwnDecoder(input, jpegSize, area, limits, false, report);
    report.damaged = outcome == Outcome::kPacked;
  }
  // The picture is as tall as its header said before the rewrite.
  if (rowsLimited && sizeKnown) report.height = declared.height;
  return outcome;
}

}  // namespace

bool DecodeJpegToYuy2(const uint8_t* jpegData, int32_t jpegSize, const Yuy2Area& area) {
  return DecodeJpegToYuy2Checked(jpegData, jpegSize, area, DecodeLimits{}).outcome !=
         DecodeOutcome::kNoMemory;
}

DecodeReport DecodeJpegToYuy2Checked(const uint8_t* jpegData, int32_t jpegSize,
                                     const Yuy2Area& area, const DecodeLimits& limits) {
  DecodeReport report;
  const Outcome outcome = DecodeAndPack(jpegData, jpegSize, area, limits, report);
  if (report.outcome == DecodeOutcome::kTooLarge) return report;
  if (outcome == Outcome::kNoMemory) {
    report.outcome = DecodeOutcome::kNoMemory;
    return report;
  }
  if (outcome == Outcome::kNoPicture) {
    PackPictureToYuy2(PictureView{}, area);
    report = DecodeReport{};
    return report;
  }
  report.outcome = DecodeOutcome::kPicture;
  return report;
}

}  // namespace jpegzoom
