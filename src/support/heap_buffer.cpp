#include "support/heap_buffer.h"

#include <cstdlib>
#include <utility>

namespace jpegzoom {

HeapBuffer::HeapBuffer(std::size_t size)
    : data_(static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size))), size_(data_ ? size : 0) {}

HeapBuffer::~HeapBuffer() { std::free(data_); }

HeapBuffer::HeapBuffer(HeapBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

HeapBuffer& HeapBuffer::operator=(HeapBuffer&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

}  // namespace jpegzoom
