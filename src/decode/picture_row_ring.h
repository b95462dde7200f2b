// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_DECODE_PICTURE_ROW_RING_H
#define JPEGZOOM_DECODE_PICTURE_ROW_RING_H

#include <cstddef>
#include <cstdint>

#include "decode/pack_picture_to_yuy2.h"
#include "support/cpu_features.h"
#include "support/heap_buffer.h"

namespace jpegzoom {

// Rows of the YUY2 frame that packing a picture into an area would give
// (PackPictureToYuy2), packed only when asked for and kept in a few slots:
// row r lives in slot r mod slots until a row with the same slot is asked
// for, so any `slots` consecutive rows can be held at once.
class PictureRowRing {
 public:
  // For a frame `width` pixels wide whose area is `columns` wide; the bytes
  // of a row past the area are zero.
  PictureRowRing(const PictureView& picture, int32_t width, int32_t columns, int32_t slots,
                 SimdLevel level);
  bool ok() const { return storage_.ok(); }

  const uint8_t* Row(int32_t row);

 private:
  PictureView picture_;
  int32_t columns_;
  int32_t slots_;
  SimdLevel level_;
  std::size_t rowBytes_;
  std::size_t heldBytes_;
  HeapBuffer storage_;  // the row each slot holds (-1 none), then the slots' rows
  int32_t* held_ = nullptr;
};

}  // namespace jpegzoom

#endif
