// SPDX-License-Identifier: BSD-3-Clause
#include "support/heap_buffer.h"

#include <cstdlib>
#include <utility>

namespace jpegzoom {
namespace {

#if defined(JPEGZOOM_ALLOCATION_FAILURE_HOOK)
// Per thread, so that a test arming a failure cannot disturb calls on other
// threads.
thread_local int32_t allocationsBeforeFailure = -1;
thread_local bool failureInjected = false;
#endif

uint8_t* Obtain(std::size_t size) {
#if defined(JPEGZOOM_ALLOCATION_FAILURE_HOOK)
  // A count of 2 lets two allocations succeed and fails the third; the decrement then leaves -1,
  // which disarms the hook.
  if (allocationsBeforeFailure >= 0 && allocationsBeforeFailure-- == 0) {
    failureInjected = true;
    return nullptr;
  }
#endif
  // malloc(0) may return null, which ok() would report as a failure, so at least one byte is
  // requested.
  return static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
}

}  // namespace

#if defined(JPEGZOOM_ALLOCATION_FAILURE_HOOK)
void FailAllocationAfter(int32_t count) {
  allocationsBeforeFailure = count;
  failureInjected = false;
}

bool AllocationFailureInjected() { return failureInjected; }
#endif

// data_ is declared before size_ and so initialised first, which lets size_ become 0 on failure.
HeapBuffer::HeapBuffer(std::size_t size) : data_(Obtain(size)), size_(data_ ? size : 0) {}

HeapBuffer::~HeapBuffer() { std::free(data_); }

HeapBuffer::HeapBuffer(HeapBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

HeapBuffer& HeapBuffer::operator=(HeapBuffer&& other) noexcept {
  // Without this test a self-move would free the block and keep the dangling pointer.
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

}  // namespace jpegzoom
