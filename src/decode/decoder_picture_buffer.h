// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_DECODE_DECODER_PICTURE_BUFFER_H
#define JPEGZOOM_DECODE_DECODER_PICTURE_BUFFER_H

#include <cstddef>
#include <cstdint>

#include "decode/jpeg_frame_size.h"
#include "support/heap_buffer.h"

struct AVCodecContext;
struct AVFrame;

namespace jpegzoom {

// Memory a call set aside for the picture beside its input copy, so that the
// call's largest block holds both; none when `bytes` is 0.
struct PictureRoom {
  uint8_t* at = nullptr;
  std::size_t bytes = 0;
};

// The memory of one decoder's picture, owned by the call, where the
// decoder's own pool would take a block per plane: the room when the picture
// fits there, else one block of its own. It must outlive the decoder context
// and every frame it gave.
struct DecoderPictureMemory {
  PictureRoom room;
  HeapBuffer block;
  bool taken = false;
  // The picture could not be obtained: the decoder reports only a plain failure.
  bool outOfMemory = false;
};

// The room to set aside for the picture of a frame header that declares an
// 8-bit picture of one or three components no wider than the frame
// (frameWidth): its first `rows` rows with the MCU rows around them, as a
// decode stopped below them allocates it. 0 for any other header, whose
// picture gets a block of its own if it comes.
std::size_t PictureRoomBytes(const JpegFrameSize& header, int32_t frameWidth, int32_t rows);

// The decoder's get_buffer2, with the context's opaque pointing at a
// DecoderPictureMemory. The picture is zeroed as the decoder's own pool zeroes
// it, so that what a damaged stream leaves undecoded is what it always was. A
// second picture of the same decode, and formats with a palette, go to the
// decoder's own pool.
int GetDecoderPicture(AVCodecContext* context, AVFrame* picture, int flags);

}  // namespace jpegzoom

#endif
