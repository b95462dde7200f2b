// SPDX-License-Identifier: BSD-3-Clause
#include "counting_heap.h"

#include <malloc.h>

#include <cerrno>
#include <cstdint>

extern "C" {
// Replaces the C heap functions with wrappers that forward to glibc and, while a count is running,
// record block sizes to find the peak use. Each allocating wrapper passes its result to Remember,
// which enters it in a fixed hash table and raises the peaks; free and realloc call Forget to take
// the size off again. StartHeapCount must come before the code to be measured and StopHeapCount
// after it. The table lies in static storage because allocating from inside these wrappers would
// call them again.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace jpegzoom::bench {
namespace {

enum Kind { kPlain = 0, kAligned = 1 };

// Blocks obtained while counting, by address: open addressing, no allocation.
constexpr std::size_t kSlots = 1 << 16;
struct Slot {
  void* block;
  std::size_t size;
  Kind kind;
};
Slot slots[kSlots];
bool counting = false;
std::size_t inUse[2];
HeapPeaks peaks;

std::size_t SlotOf(void* block) {
  // The shift by 48 leaves the top 16 bits of the product, 0 to 65535, which matches kSlots; the
  // two must change together.
  return (reinterpret_cast<std::uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15ull >> 48;
}

void Remember(void* block, std::size_t size, Kind kind) {
  if (!counting || block == nullptr) return;
  // Probing stops only at an empty slot, so fewer than kSlots blocks may be live during a count.
  std::size_t s = SlotOf(block);
  while (slots[s].block != nullptr) s = (s + 1) % kSlots;
  slots[s] = {block, size, kind};
  inUse[kind] += size;
  if (inUse[kPlain] > peaks.plain) peaks.plain = inUse[kPlain];
  if (inUse[kAligned] > peaks.aligned) peaks.aligned = inUse[kAligned];
  // The total has its own peak because the other two may occur at different times: 100 plain bytes
  // freed before 80 aligned ones are taken give 100, 80 and a total of 100, not 180.
  if (inUse[kPlain] + inUse[kAligned] > peaks.total) peaks.total = inUse[kPlain] + inUse[kAligned];
}

// Blocks from before the count started are not in the table and are ignored.
void Forget(void* block) {
  if (!counting || block == nullptr) return;
  for (std::size_t s = SlotOf(block); slots[s].block != nullptr; s = (s + 1) % kSlots) {
    if (slots[s].block == block) {
      inUse[slots[s].kind] -= slots[s].size;
      // Re-insert the rest of the cluster so that probing stays unbroken.
      slots[s].block = nullptr;
      for (std::size_t t = (s + 1) % kSlots; slots[t].block != nullptr; t = (t + 1) % kSlots) {
        const Slot moved = slots[t];
        slots[t].block = nullptr;
        std::size_t u = SlotOf(moved.block);
        while (slots[u].block != nullptr) u = (u + 1) % kSlots;
        slots[u] = moved;
      }
      return;
    }
  }
}

}  // namespace

void StartHeapCount() {
  for (auto& slot : slots) slot.block = nullptr;
  inUse[kPlain] = inUse[kAligned] = 0;
  peaks = {0, 0, 0};
  counting = true;
}

HeapPeaks StopHeapCount() {
  counting = false;
  return peaks;
}

}  // namespace jpegzoom::bench

using jpegzoom::bench::Forget;
using jpegzoom::bench::Remember;

extern "C" {

void* malloc(size_t size) {
  void* block = __libc_malloc(size);
  Remember(block, size, jpegzoom::bench::kPlain);
  return block;
}

void* calloc(size_t count, size_t size) {
  void* block = __libc_calloc(count, size);
  // If the product overflows, calloc returns null and Remember ignores the size.
  Remember(block, count * size, jpegzoom::bench::kPlain);
  return block;
}

void* realloc(void* old, size_t size) {
  // The old entry goes first, since the block may keep its address and would otherwise be counted
  // twice.
  Forget(old);
  void* block = __libc_realloc(old, size);
  Remember(block, size, jpegzoom::bench::kPlain);
  return block;
}

void free(void* block) {
  Forget(block);
  __libc_free(block);
}

int posix_memalign(void** result, size_t alignment, size_t size) {
  void* block = __libc_memalign(alignment, size);
  // The error is the return value here, and the caller's pointer stays untouched.
  if (block == nullptr) return ENOMEM;
  Remember(block, size, jpegzoom::bench::kAligned);
  *result = block;
  return 0;
}

void* aligned_alloc(size_t alignment, size_t size) {
  void* block = __libc_memalign(alignment, size);
  Remember(block, size, jpegzoom::bench::kAligned);
  return block;
}

void* memalign(size_t alignment, size_t size) {
  void* block = __libc_memalign(alignment, size);
  Remember(block, size, jpegzoom::bench::kAligned);
  return block;
}

}
