// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_FUZZ_PIECE_SIZES_H
#define JPEGZOOM_FUZZ_PIECE_SIZES_H

#include <cstddef>
#include <cstdint>

namespace jpegzoom::fuzzing {

// The first kPieceHeaderBytes of a stream fuzzer's input: how the stream is
// cut into pieces, as pipes and buffers hand it over, and the longest frame
// taken whole.
inline constexpr size_t kPieceHeaderBytes = 5;

struct PieceSizes {
  size_t largest = 1;  // 1: byte by byte
  uint64_t cap = UINT64_MAX;
  uint32_t seed = 0;
  uint8_t flags = 0;  // for the target's own use

  // Each piece 1 to `largest` bytes long.
  size_t Next() {
    seed = seed * 1664525u + 1013904223u;
    return 1 + (seed >> 8) % largest;
  }
};

// Byte 0 squared bounds the pieces (0 and 1: one byte each, up to 65025);
// bytes 1-2 are the cap (0: none, else 1 to 65535 bytes); byte 3 seeds the
// sizes; byte 4 is the flags.
inline bool ParsePieceSizes(const uint8_t* data, size_t size, PieceSizes& pieces) {
  if (size < kPieceHeaderBytes) return false;
  pieces.largest = data[0] < 2 ? 1 : size_t{data[0]} * data[0];
  const uint32_t cap = data[1] | (uint32_t{data[2]} << 8);
  pieces.cap = cap == 0 ? UINT64_MAX : cap;
  pieces.seed = data[3];
  pieces.flags = data[4];
  return true;
}

}  // namespace jpegzoom::fuzzing

#endif
