// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_DECODE_DECODE_JPEG_TO_YUY2_H
#define JPEGZOOM_DECODE_DECODE_JPEG_TO_YUY2_H

#include <cstddef>
#include <cstdint>

#include "decode/view_decoded_picture.h"
#include "decode/yuy2_area.h"

namespace jpegzoom {

// The room DecodeJpegToYuy2Checked needs at inputCopy: the part of the input the
// decoder can read and the padding that it may read past it.
std::size_t DecodeInputBytes(int32_t jpegSize);

// What a checked decode may be asked for beyond that.
struct DecodeLimits {
  // The most pixels the frame header may declare; 0 for no limit.
  int64_t maxPicturePixels = 0;
  // The most scans the stream may hold (CountScanMarkers); 0 for no limit.
  // Every scan of a progressive picture is a pass over all of it.
  int32_t maxScans = 0;
  // Tell a stream the decoder had to conceal errors in from a sound one. A
  // stream it rejects at its first error is decoded once more, concealing.
  bool reportDamage = false;
  // Decode every row, also those below the area: the straightforward decode
  // that stopping early must match, kept as its oracle.
  bool everyRow = false;
};

enum class DecodeOutcome { kPicture, kNoPicture, kTooLarge, kTooManyScans, kNoMemory };

// The decoder's picture format, as the packing treats it.
enum class DecodedLayout { kNone, kYuv420, kYuv422, kGrey, kYuv444, kOther };

struct DecodeReport {
  DecodeOutcome outcome = DecodeOutcome::kNoPicture;
  bool damaged = false;
  // The picture's size; for kTooLarge and kTooManyScans the declared one.
  int32_t width = 0;
  int32_t height = 0;
  DecodedLayout layout = DecodedLayout::kNone;
};

// Decodes jpegSize bytes of JPEG at jpegData with a decoder of its own and
// writes the area of the YUY2 frame: the picture where it lands in the
// top-left corner, clipped to the area, and black wherever it does not reach.
// When no picture comes out (no data, not a JPEG) the whole area is black.
// The decoder reads a padded copy of the input that it makes at inputCopy,
// room the caller provides (DecodeInputBytes), so that the call's working
// memory can be one block. Says what it found; with kTooLarge and kNoMemory
// (working memory, such as the decoder's context or picture or a conversion
// buffer, could not be obtained, or the decoder reported running out of it)
// the area is left alone. Where it can show that the rows below the area
// make no difference to it, it leaves them undecoded.
DecodeReport DecodeJpegToYuy2Checked(const uint8_t* jpegData, int32_t jpegSize,
                                     const Yuy2Area& area, const DecodeLimits& limits,
                                     uint8_t* inputCopy);

// Which rows of a frame `width` pixels wide a decode must deliver: the top
// `rows`; the decoder may stop below them.
struct DecodedRows {
  int32_t width;
  int32_t rows;
};

// The decode of DecodeJpegToYuy2Checked, with the picture handed to `consume`
// while the decoder holds it instead of packed into a frame: an empty view
// when no picture comes out. kNoMemory also when `consume` gave kNoMemory.
// The input copy and, where the frame header sizes it, the picture share one
// block of its own: the heap keeps as much freed memory for the next call as
// the call's largest block, so with the two apart the heap returned their
// memory to the system after a call and the next took it anew as new pages.
DecodeReport DecodeJpegPicture(const uint8_t* jpegData, int32_t jpegSize,
                               const DecodedRows& needed, const DecodeLimits& limits,
                               PictureConsumer consume);

}  // namespace jpegzoom

#endif
