// SPDX-License-Identifier: BSD-3-Clause
#include "decode/decode_jpeg_to_yuy2.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "decode/decoder_picture_buffer.h"
#include "decode/jpeg_frame_size.h"
#include "decode/jpeg_markers.h"
#include "decode/limit_jpeg_rows.h"
#include "decode/view_decoded_picture.h"

namespace jpegzoom {
namespace {

enum class Outcome { kPacked, kNoPicture, kNoMemory };

// The decoder reads the bytes after each marker through a bit reader of fewer
// than INT_MAX - 8 x padding bits, and gives no picture for a packet whose
// bytes after the start-of-image marker do not fit, that is one longer than
// this. It can read no JPEG that long, so nothing beyond is handed over, and
// a JPEG with any amount of trailing data decodes as with little.
constexpr int32_t kMaxPacketBytes = (INT_MAX - 8 * AV_INPUT_BUFFER_PADDING_SIZE) / 8 + 2;

// The most pixels the decoder's stride alignment adds to a picture: 63
// columns on each of at most 65535 rows.
constexpr int64_t kStrideAlignmentSlack = int64_t{63} * 65535;

// The decoder takes no picture whose size, each side grown by 128, reaches
// INT_MAX / 8 pixels: a limit at or above that is no limit, and is held
// there so that the slack added to it cannot overflow.
constexpr int64_t kDecoderPixelCeiling = INT_MAX / 8;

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

bool IsOutOfMemory(int result) { return result == AVERROR(ENOMEM); }

// Hands the decoder the padded input copy and the picture it yields, if any,
// to `consume`. The copy goes in as a counted reference, so that the decoder
// takes it as it is instead of copying it once more.
Outcome DecodeOnePacket(AVCodecContext* context, uint8_t* input, int32_t size,
                        PictureConsumer consume, const DecoderPictureMemory& pictureMemory,
                        DecodeReport& report) {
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
    int result = avcodec_send_packet(context, &packet);
    if (result >= 0) result = avcodec_receive_frame(context, picture);
    if (IsOutOfMemory(result) || pictureMemory.outOfMemory) {
      outcome = Outcome::kNoMemory;
    } else if (result < 0) {
      outcome = Outcome::kNoPicture;
    } else {
      report.width = picture->width;
      report.height = picture->height;
      report.layout = LayoutOfFormat(picture->format);
      outcome = ViewDecodedPicture(*picture, consume) == Status::kNoMemory ? Outcome::kNoMemory
                                                                           : Outcome::kPacked;
    }
  }
  av_buffer_unref(&reference);
  av_frame_free(&picture);
  return outcome;
}

// One decoder of its own over the prepared input copy. Stopping at the first
// error is how a damaged stream shows: the decoder reports errors it
// conceals only to its log, which belongs to the host.
Outcome DecodeWithOwnDecoder(uint8_t* input, int32_t size, PictureConsumer consume,
                             const DecodeLimits& limits, bool stopAtFirstError,
                             const PictureRoom& room, DecodeReport& report) {
  const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
  if (decoder == nullptr) return Outcome::kNoPicture;
  // Declared before the context, so that it outlives every reference to it.
  DecoderPictureMemory pictureMemory;
  pictureMemory.room = room;
  AVCodecContext* context = avcodec_alloc_context3(decoder);
  if (context == nullptr) return Outcome::kNoMemory;
  // The library starts no threads of its own, nor lets the decoder start any
  // (and, without frame threads, the decoder takes the picture callback as
  // it is).
  context->thread_count = 1;
  context->thread_type = 0;
  context->opaque = &pictureMemory;
  context->get_buffer2 = GetDecoderPicture;
  // The limit is checked on the frame header before decoding; the decoder's
  // own check is only a backstop for a header that check did not see. It
  // counts the picture's width rounded up to its stride alignment (at most
  // 64), so it gets that much room: a picture within the limit always passes.
  if (limits.maxPicturePixels > 0) {
    context->max_pixels =
        std::min(limits.maxPicturePixels, kDecoderPixelCeiling) + kStrideAlignmentSlack;
  }
  if (stopAtFirstError) context->err_recognition |= AV_EF_EXPLODE;
  const int opened = avcodec_open2(context, decoder, nullptr);
  Outcome outcome = IsOutOfMemory(opened) ? Outcome::kNoMemory : Outcome::kNoPicture;
  if (opened >= 0) {
    outcome = DecodeOnePacket(context, input, size, consume, pictureMemory, report);
  }
  avcodec_free_context(&context);
  return outcome;
}

// The first frame header of the input, read once for the whole decode.
struct DeclaredFrame {
  bool known = false;
  JpegFrameSize size{};
};

DeclaredFrame ReadDeclaredFrame(const uint8_t* jpegData, int32_t jpegSize) {
  DeclaredFrame frame;
  if (jpegData != nullptr && jpegSize > 0) {
    frame.known = ReadJpegFrameSize(jpegData, std::min(jpegSize, kMaxPacketBytes), frame.size);
  }
  return frame;
}

// A stream the limits keep from the decoder: the report says why, with the
// size its header declares.
Outcome RefuseBeforeDecoding(DecodeOutcome why, const DeclaredFrame& frame, DecodeReport& report) {
  report.outcome = why;
  if (frame.known) {
    report.width = frame.size.width;
    report.height = frame.size.height;
  }
  return Outcome::kNoPicture;
}

Outcome DecodeAndConsume(const uint8_t* jpegData, int32_t jpegSize, const DeclaredFrame& frame,
                         const DecodedRows& needed, const DecodeLimits& limits, uint8_t* input,
                         const PictureRoom& room, PictureConsumer consume, DecodeReport& report) {
  if (jpegData == nullptr || jpegSize <= 0) return Outcome::kNoPicture;
  const int32_t size = std::min(jpegSize, kMaxPacketBytes);
  const JpegFrameSize& declared = frame.size;
  const bool sizeKnown = frame.known;
  if (limits.maxPicturePixels > 0 && sizeKnown &&
      static_cast<int64_t>(declared.width) * declared.height > limits.maxPicturePixels) {
    return RefuseBeforeDecoding(DecodeOutcome::kTooLarge, frame, report);
  }
  // Counted before anything is copied: a stream of many tiny scans costs
  // the decoder a pass over the whole picture for each.
  if (limits.maxScans > 0 && CountScanMarkers(jpegData, size) > limits.maxScans) {
    return RefuseBeforeDecoding(DecodeOutcome::kTooManyScans, frame, report);
  }

  // The decoder may read a little past the end of its input, and the caller's
  // buffer has no room for that: it gets a zero-padded copy instead, which
  // outlives every reference the decoder takes.
  std::memcpy(input, jpegData, static_cast<std::size_t>(size));
  std::memset(input + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
  // Rows below the area would be decoded only to be left unread.
  const bool rowsLimited =
      !limits.everyRow && LimitJpegToRows(input, size, needed.width, needed.rows);

  Outcome outcome =
      DecodeWithOwnDecoder(input, size, consume, limits, limits.reportDamage, room, report);
  if (outcome == Outcome::kNoPicture && limits.reportDamage) {
    outcome = DecodeWithOwnDecoder(input, size, consume, limits, false, room, report);
    report.damaged = outcome == Outcome::kPacked;
  }
  // The picture is as tall as its header said before the rewrite.
  if (rowsLimited && sizeKnown) report.height = declared.height;
  return outcome;
}

// The report of a decode into `input` and `room`.
DecodeReport DecodeInto(const uint8_t* jpegData, int32_t jpegSize, const DeclaredFrame& frame,
                        const DecodedRows& needed, const DecodeLimits& limits, uint8_t* input,
                        const PictureRoom& room, PictureConsumer consume) {
  DecodeReport report;
  const Outcome outcome = DecodeAndConsume(jpegData, jpegSize, frame, needed, limits, input, room,
                                           consume, report);
  if (report.outcome == DecodeOutcome::kTooLarge ||
      report.outcome == DecodeOutcome::kTooManyScans) {
    return report;
  }
  if (outcome == Outcome::kNoMemory) {
    report.outcome = DecodeOutcome::kNoMemory;
    return report;
  }
  if (outcome == Outcome::kNoPicture) {
    report = DecodeReport{};
    if (consume(PictureView{}) == Status::kNoMemory) report.outcome = DecodeOutcome::kNoMemory;
    return report;
  }
  report.outcome = DecodeOutcome::kPicture;
  return report;
}

// glibc's heap maps blocks above this size anew for every request, whatever
// it has kept from earlier calls: the picture then gets a block of its own.
constexpr std::size_t kLargestWarmBlock = std::size_t{32} << 20;

}  // namespace

std::size_t DecodeInputBytes(int32_t jpegSize) {
  return static_cast<std::size_t>(std::clamp(jpegSize, 0, kMaxPacketBytes)) +
         AV_INPUT_BUFFER_PADDING_SIZE;
}

DecodeReport DecodeJpegToYuy2Checked(const uint8_t* jpegData, int32_t jpegSize,
                                     const Yuy2Area& area, const DecodeLimits& limits,
                                     uint8_t* inputCopy) {
  const auto pack = [&](const PictureView& picture) {
    PackPictureToYuy2(picture, area);
    return Status::kOk;
  };
  return DecodeInto(jpegData, jpegSize, ReadDeclaredFrame(jpegData, jpegSize),
                    DecodedRows{area.width, area.rows}, limits, inputCopy, PictureRoom{}, pack);
}

DecodeReport DecodeJpegPicture(const uint8_t* jpegData, int32_t jpegSize,
                               const DecodedRows& needed, const DecodeLimits& limits,
                               PictureConsumer consume) {
  const DeclaredFrame frame = ReadDeclaredFrame(jpegData, jpegSize);
  const std::size_t inputBytes = DecodeInputBytes(jpegSize);
  // Room for the picture of the needed rows, where the frame header sizes it.
  std::size_t roomBytes =
      frame.known ? PictureRoomBytes(frame.size, needed.width, needed.rows) : 0;
  if (roomBytes > kLargestWarmBlock - std::min(inputBytes, kLargestWarmBlock)) roomBytes = 0;
  HeapBuffer working(inputBytes + roomBytes);
  if (!working.ok()) {
    DecodeReport report;
    report.outcome = DecodeOutcome::kNoMemory;
    return report;
  }
  return DecodeInto(jpegData, jpegSize, frame, needed, limits, working.data(),
                    PictureRoom{working.data() + inputBytes, roomBytes}, consume);
}

}  // namespace jpegzoom
