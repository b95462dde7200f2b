// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_JPEG_STREAM_SAMPLES_H
#define JPEGZOOM_TESTS_JPEG_STREAM_SAMPLES_H

// Hand-made JPEG structure for the stream splitters' tests and fuzz seeds:
// marker bytes where a naive search would end a frame, and marker-heavy
// random data.
#include <cstdint>
#include <vector>

#include "library_output.h"

namespace jpegzoom::testing::samples {

inline const Bytes kSoi = {0xFF, 0xD8};
inline const Bytes kEoi = {0xFF, 0xD9};

// A baseline frame header for one component of width x height.
inline Bytes Sof0(int32_t width, int32_t height) {
  return {0xFF, 0xC0, 0x00, 0x0B, 0x08, static_cast<uint8_t>(height >> 8),
          static_cast<uint8_t>(height), static_cast<uint8_t>(width >> 8),
          static_cast<uint8_t>(width), 0x01, 0x01, 0x11, 0x00};
}

// An APP1 segment whose payload holds the bytes of an EOI and an SOI.
inline const Bytes kAppWithMarkersInside = {0xFF, 0xE1, 0x00, 0x08, 0xFF, 0xD9, 0xFF, 0xD8, 0x12, 0x34};

// A scan header and entropy-coded data holding a stuffed FF, restart markers
// and fill bytes, each followed by a D9 that is plain data.
inline const Bytes kScan = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00,  //
                            0x12, 0xFF, 0x00, 0xD9, 0xFF, 0xD0, 0xD9, 0x56, 0xFF, 0xD7,  //
                            0xD9, 0xFF, 0x00};

inline Bytes SyntheticJpeg(int32_t width, int32_t height) {
  return Concatenated({kSoi, kAppWithMarkersInside, Sof0(width, height), kScan, kEoi});
}

// Marker-heavy random data, as a damaged file would hold.
class MarkerSoup {
 public:
  explicit MarkerSoup(uint32_t seed) : seed_(seed) {}
  uint32_t Next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return seed_ >> 8;
  }
  Bytes Data(size_t maxLength) {
    static constexpr uint8_t kAlphabet[] = {0xFF, 0xFF, 0xFF, 0xD8, 0xD9, 0xDA, 0xC0, 0xC2,
                                            0xE1, 0x00, 0x00, 0x01, 0x02, 0x08, 0xD0, 0x10};
    Bytes data(Next() % maxLength);
    for (uint8_t& b : data) b = (Next() % 4 == 0) ? static_cast<uint8_t>(Next()) : kAlphabet[Next() % 16];
    return data;
  }

 private:
  uint32_t seed_;
};

}  // namespace jpegzoom::testing::samples

#endif
