// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_GST_STREAM_BYTES_H
#define JPEGZOOM_TESTS_GST_STREAM_BYTES_H

// Pieces of frames and junk, for byte streams (joined with Concatenated).
#include <algorithm>
#include <cstddef>
#include <vector>

#include "library_output.h"

namespace jpegzoom::testing {

inline Bytes Slice(const Bytes& bytes, size_t from, size_t to) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(std::min(to, bytes.size())));
}

// Bytes without an FF D8 in them: no FF at all.
inline Bytes Junk(size_t size, uint32_t seed) {
  Bytes junk = PatternYuy2(static_cast<int32_t>(size), 1, seed);
  junk.resize(size);
  for (uint8_t& b : junk) b = b == 0xFF ? 0xFE : b;
  return junk;
}

}  // namespace jpegzoom::testing

#endif
