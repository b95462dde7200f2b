// SPDX-License-Identifier: BSD-3-Clause
#include "decode/decoder_picture_buffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixfmt.h>
}

namespace jpegzoom {
namespace {

// The widest alignment any of the decoder's vector code asks of a plane, and
// the bytes past each plane that its own buffers have for reads beyond it.
constexpr std::size_t kPlaneAlignment = 64;
constexpr std::size_t kPlaneSlack = 16 + kPlaneAlignment;
constexpr int kPlanes = 4;

std::size_t RoundUp(std::size_t bytes) {
  return (bytes + kPlaneAlignment - 1) / kPlaneAlignment * kPlaneAlignment;
}

// The room planes of these sizes take: each on the alignment, with its slack,
// and the alignment that the room's start may lack.
std::size_t RoomOfPlanes(const std::size_t planeBytes[kPlanes], std::size_t offsets[kPlanes]) {
  std::size_t total = 0;
  for (int i = 0; i < kPlanes; ++i) {
    offsets[i] = total;
    if (planeBytes[i] != 0) total += RoundUp(planeBytes[i] + kPlaneSlack);
  }
  return total + kPlaneAlignment;
}

int32_t RoundUpTo(int32_t value, int32_t step) { return (value + step - 1) / step * step; }

// log2 of a component's subsampling against the largest factor, or -1 where
// it is not a power of two.
int32_t SubsamplingShift(int32_t largest, int32_t factor) {
  if (factor < 1 || largest % factor != 0) return -1;
  switch (largest / factor) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 4:
      return 2;
    default:
      return -1;
  }
}

// The decoder writes whole blocks past the picture's edges: the row length
// and row count it may write, and each plane's row length a multiple of
// its stride alignment.
bool PlaneLayout(AVCodecContext* context, const AVFrame& picture, int linesizes[kPlanes],
                 std::size_t planeBytes[kPlanes]) {
  int width = picture.width;
  int height = picture.height;
  int strideAlignment[AV_NUM_DATA_POINTERS] = {};
  avcodec_align_dimensions2(context, &width, &height, strideAlignment);
  if (width <= 0 || height <= 0) return false;
  const AVPixelFormat format = static_cast<AVPixelFormat>(picture.format);
  for (;;) {
    if (av_image_fill_linesizes(linesizes, format, width) < 0) return false;
    bool aligned = true;
    for (int i = 0; i < kPlanes; ++i) {
      aligned = aligned && (strideAlignment[i] <= 0 || linesizes[i] % strideAlignment[i] == 0);
    }
    if (aligned) break;
    // Rows of every plane grow together (some code relies on the ratio of
    // their lengths), by the lowest power of two in the width.
    width += width & -width;
  }
  ptrdiff_t strides[kPlanes];
  for (int i = 0; i < kPlanes; ++i) strides[i] = linesizes[i];
  return av_image_fill_plane_sizes(planeBytes, format, height, strides) >= 0;
}

bool HasPalette(int format) { return format == AV_PIX_FMT_PAL8; }

// The picture memory belongs to the call, which releases it itself.
void KeepPicture(void*, uint8_t*) {}

int FromDecoderPool(AVCodecContext* context, AVFrame* picture, int flags,
                    DecoderPictureMemory& memory) {
  const int result = avcodec_default_get_buffer2(context, picture, flags);
  if (result == AVERROR(ENOMEM)) memory.outOfMemory = true;
  return result;
}

}  // namespace

std::size_t PictureRoomBytes(const JpegFrameSize& header, int32_t frameWidth, int32_t rows) {
  if (header.precision != 8 || (header.components != 1 && header.components != 3)) return 0;
  if (header.width <= 0 || header.width > frameWidth || header.height <= 0 || rows <= 0) return 0;
  int32_t largestH = 1, largestV = 1;
  for (int32_t c = 0; c < header.components; ++c) {
    if (header.horizontal[c] > largestH) largestH = header.horizontal[c];
    if (header.vertical[c] > largestV) largestV = header.vertical[c];
  }
  int32_t shiftsH[3], shiftsV[3], widestShift = 0;
  for (int32_t c = 0; c < header.components; ++c) {
    shiftsH[c] = SubsamplingShift(largestH, header.horizontal[c]);
    shiftsV[c] = SubsamplingShift(largestV, header.vertical[c]);
    if (shiftsH[c] < 0 || shiftsV[c] < 0) return 0;
    if (shiftsH[c] > widestShift) widestShift = shiftsH[c];
  }
  // At most what the decoder's size alignment (32 columns and rows at most,
  // 32 columns at least) and its rows of whole stride alignments give, and
  // two rows more; the rows of a stopped decode end within an MCU row (at
  // most 16 rows) below the first `rows`.
  const int32_t width = RoundUpTo(RoundUpTo(header.width < 32 ? 32 : header.width, 32),
                                  static_cast<int32_t>(kPlaneAlignment) << widestShift);
  const int32_t height = RoundUpTo(header.height < rows + 16 ? header.height : rows + 16, 32) + 2;
  // In 64 bits, and none where the room could grow past what a 32-bit size
  // holds beside the input copy.
  uint64_t samples = 0;
  std::size_t planeBytes[kPlanes] = {};
  for (int32_t c = 0; c < header.components; ++c) {
    const uint64_t planeWidth = static_cast<uint64_t>(width) >> shiftsH[c];
    const uint64_t planeHeight =
        (static_cast<uint64_t>(height) + (1u << shiftsV[c]) - 1) >> shiftsV[c];
    samples += planeWidth * planeHeight;
    planeBytes[c] = static_cast<std::size_t>(planeWidth * planeHeight);
  }
  if (samples > SIZE_MAX / 4) return 0;
  std::size_t offsets[kPlanes];
  return RoomOfPlanes(planeBytes, offsets);
}

int GetDecoderPicture(AVCodecContext* context, AVFrame* picture, int flags) {
  DecoderPictureMemory& memory = *static_cast<DecoderPictureMemory*>(context->opaque);
  if (memory.taken || HasPalette(picture->format)) {
    return FromDecoderPool(context, picture, flags, memory);
  }
  int linesizes[kPlanes];
  std::size_t planeBytes[kPlanes];
  if (!PlaneLayout(context, *picture, linesizes, planeBytes)) return AVERROR(EINVAL);
  std::size_t offsets[kPlanes];
  const std::size_t room = RoomOfPlanes(planeBytes, offsets);
  uint8_t* start = memory.room.at;
  if (room > memory.room.bytes) {
    memory.block = HeapBuffer(room);
    if (!memory.block.ok()) {
      memory.outOfMemory = true;
      return AVERROR(ENOMEM);
    }
    start = memory.block.data();
  }
  memory.taken = true;
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(start);
  uint8_t* base = start + (RoundUp(at) - at);
  const std::size_t total = room - kPlaneAlignment;
  std::memset(base, 0, total);
  AVBufferRef* reference = av_buffer_create(base, total, KeepPicture, nullptr, 0);
  if (reference == nullptr) {
    memory.outOfMemory = true;
    return AVERROR(ENOMEM);
  }
  picture->buf[0] = reference;
  for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
    const bool used = i < kPlanes && planeBytes[i] != 0;
    picture->data[i] = used ? base + offsets[i] : nullptr;
    picture->linesize[i] = used ? linesizes[i] : 0;
  }
  picture->extended_data = picture->data;
  return 0;
}

}  // namespace jpegzoom
