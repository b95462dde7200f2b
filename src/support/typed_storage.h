// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_SUPPORT_TYPED_STORAGE_H
#define JPEGZOOM_SUPPORT_TYPED_STORAGE_H

#include <cstddef>
#include <cstdint>

#include "support/heap_buffer.h"

namespace jpegzoom {

// A HeapBuffer of `count` objects of a plain type T.
template <typename T>
class HeapArray {
 public:
  explicit HeapArray(std::size_t count) : buffer_(sizeof(T) * count) {}
  bool ok() const { return buffer_.ok(); }
  T* data() const { return reinterpret_cast<T*>(buffer_.data()); }

 private:
  HeapBuffer buffer_;
};

// Hands out consecutive arrays of plain types from one block of working
// memory, so that a stage's tables share a single allocation. Arrays are taken
// in order of decreasing alignment, so each starts aligned when the block does.
class ArrayCarver {
 public:
  explicit ArrayCarver(uint8_t* block) : at_(block) {}
  template <typename T>
  T* Take(std::size_t count) {
    T* array = reinterpret_cast<T*>(at_);
    at_ += sizeof(T) * count;
    return array;
  }
  uint8_t* rest() const { return at_; }

 private:
  uint8_t* at_;
};

}  // namespace jpegzoom

#endif
