// SPDX-License-Identifier: BSD-3-Clause
#include "decode/picture_row_ring.h"

#include <cstring>

namespace jpegzoom {

// Caches packed rows in one allocation: the slots' row numbers, padded to a multiple of 64 bytes,
// then the rows. A pointer from Row() keeps its contents until another row maps to the same slot;
// ok() must hold before Row() is called.
PictureRowRing::PictureRowRing(const PictureView& picture, int32_t width, int32_t columns,
                               int32_t slots, SimdLevel level)
    : picture_(picture),
      columns_(columns),
      slots_(slots),
      level_(level),
      rowBytes_(2 * static_cast<std::size_t>(width)),
      heldBytes_((sizeof(int32_t) * static_cast<std::size_t>(slots) + 63) / 64 * 64),
      storage_(heldBytes_ + rowBytes_ * static_cast<std::size_t>(slots)) {
  if (!storage_.ok()) return;
  held_ = reinterpret_cast<int32_t*>(storage_.data());
  for (int32_t s = 0; s < slots; ++s) held_[s] = -1;
  // PackPictureRow writes only `columns` pixels, so the bytes beyond them keep this zero.
  std::memset(storage_.data() + heldBytes_, 0, rowBytes_ * static_cast<std::size_t>(slots));
}

const uint8_t* PictureRowRing::Row(int32_t row) {
  const int32_t slot = row % slots_;
  uint8_t* bytes = storage_.data() + heldBytes_ + rowBytes_ * static_cast<std::size_t>(slot);
  if (held_[slot] != row) {
    PackPictureRow(picture_, columns_, row, bytes, level_);
    held_[slot] = row;
  }
  return bytes;
}

}  // namespace jpegzoom
