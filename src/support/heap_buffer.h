// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_SUPPORT_HEAP_BUFFER_H
#define JPEGZOOM_SUPPORT_HEAP_BUFFER_H

#include <cstddef>
#include <cstdint>

namespace jpegzoom {

// Owns one block of working memory from the general heap for the length of a
// call, so that every path out of a call releases what it obtained.
class HeapBuffer {
 public:
  HeapBuffer() = default;
  explicit HeapBuffer(std::size_t size);
  ~HeapBuffer();
  HeapBuffer(const HeapBuffer&) = delete;
  HeapBuffer& operator=(const HeapBuffer&) = delete;
  HeapBuffer(HeapBuffer&& other) noexcept;
  HeapBuffer& operator=(HeapBuffer&& other) noexcept;

  uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool ok() const { return data_ != nullptr; }

 private:
  uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

#if defined(JPEGZOOM_ALLOCATION_FAILURE_HOOK)
// Only in the test build of the library (the shared library has no such
// code): the allocation that comes `count` allocations from now on the
// calling thread fails, once; a negative count disarms. Returns through
// AllocationFailureInjected() whether the armed failure has happened.
void FailAllocationAfter(int32_t count);
bool AllocationFailureInjected();
#endif

}  // namespace jpegzoom

#endif
