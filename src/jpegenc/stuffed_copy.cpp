// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/stuffed_copy.h"

#include <cstring>

namespace jpegzoom {

// Copies the data in runs that each end with a 0xFF, adding the 0x00 behind it, and a last run
// without one; the vector copies finish their remainder here.
int32_t PutStuffedPortable(const uint8_t* data, int32_t count, uint8_t* output, int32_t position,
                           int32_t capacity) {
  const uint8_t* const end = data + count;
  while (data < end) {
    const void* marker = std::memchr(data, 0xFF, static_cast<std::size_t>(end - data));
    const uint8_t* const next = marker ? static_cast<const uint8_t*>(marker) + 1 : end;
    const int32_t run = static_cast<int32_t>(next - data);
    const int32_t stuffing = marker ? 1 : 0;
    // Counts the stuffing byte before anything of the run is copied: three bytes ending in 0xFF
    // need room for four.
    if (run + stuffing > capacity - position) return -1;
    std::memcpy(output + position, data, static_cast<std::size_t>(run));
    position += run;
    if (marker) output[position++] = 0x00;
    data = next;
  }
  return position;
}

}  // namespace jpegzoom
