// SPDX-License-Identifier: BSD-3-Clause
// The vector stuffing copy, written once for every register width. Each
// kernel file includes this after defining JPEGZOOM_KERNEL_TARGET, the target
// of its instruction set, and its Chunk (kBytes bytes a register: Load, Store,
// and Markers with bit i for a 0xFF at byte i); the internal linkage keeps the
// copies of different files apart.
#ifndef JPEGZOOM_JPEGENC_STUFFED_COPY_INL_H
#define JPEGZOOM_JPEGENC_STUFFED_COPY_INL_H

#include <bit>
#include <cstdint>

#include "jpegenc/stuffed_copy.h"
#include "support/target_attributes.h"

namespace jpegzoom {
namespace {

// A chunk without 0xFF is one store. For each 0xFF of one with, its stuffing
// byte and a second store: the data from behind it on, one byte further on
// for every 0xFF so far. Each store reaches past the chunk's place in the
// output; what lands there is provisional, and the stores after it overwrite
// it, as the room for two more chunks in the data makes sure. The loads all
// start at offsets known from the chunk's compare, so no 0xFF waits for a load
// behind another. (Without the branch for the chunks free of 0xFF every store
// address waits for the compare before it, which costs more than the branch's
// mispredictions.)
template <class Chunk>
JPEGZOOM_KERNEL_TARGET JPEGZOOM_ALWAYS_INLINE int32_t PutStuffedInChunks(const uint8_t* data,
                                                                         int32_t count,
                                                                         uint8_t* output,
                                                                         int32_t position,
                                                                         int32_t capacity) {
  constexpr int32_t kBytes = Chunk::kBytes;
  const uint8_t* const end = data + count;
  while (end - data > 2 * kBytes && capacity - position > 3 * kBytes) {
    const auto bytes = Chunk::Load(data);
    Chunk::Store(output + position, bytes);
    uint64_t markers = Chunk::Markers(bytes);
    data += kBytes;
    if (markers == 0) {
      position += kBytes;
      continue;
    }
    const uint8_t* const chunk = data - kBytes;
    int32_t stuffed = 0;
    do {
      const int32_t at = std::countr_zero(markers);
      output[position + at + stuffed + 1] = 0x00;
      ++stuffed;
      Chunk::Store(output + position + at + stuffed + 1, Chunk::Load(chunk + at + 1));
      markers &= markers - 1;
    } while (markers != 0);
    position += kBytes + stuffed;
  }
  return PutStuffedPortable(data, static_cast<int32_t>(end - data), output, position, capacity);
}

}  // namespace
}  // namespace jpegzoom

// Defines the kernel `name` (a PutStuffedFn) with `Chunk`.
#define JPEGZOOM_STUFFED_COPY_KERNEL(name, Chunk)                                              \
  JPEGZOOM_KERNEL_TARGET int32_t name(const uint8_t* data, int32_t count, uint8_t* output,  \
                                      int32_t position, int32_t capacity) {                 \
    return PutStuffedInChunks<Chunk>(data, count, output, position, capacity);              \
  }

#endif
