// SPDX-License-Identifier: BSD-3-Clause
// The few facts of JPEG's marker syntax that both marker walks need; internal
// to the stream library.
#ifndef JPEGZOOM_STREAM_JPEG_SYNTAX_H
#define JPEGZOOM_STREAM_JPEG_SYNTAX_H

#include <cstdint>

namespace jpegzoom::stream::syntax {

inline constexpr uint8_t kSoi = 0xD8;
inline constexpr uint8_t kEoi = 0xD9;
inline constexpr uint8_t kSos = 0xDA;

// Markers without a length field.
inline bool IsStandalone(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

// SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
inline bool IsFrameHeader(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// What follows an FF inside entropy-coded data and still belongs to it: a
// stuffed zero or a restart marker.
inline bool ContinuesEntropyCodedData(uint8_t next) { return next == 0x00 || (next >= 0xD0 && next <= 0xD7); }

// A frame header's segment length and where its size fields lie, counted
// from the length field.
inline constexpr uint16_t kMinFrameHeaderLength = 8;
inline constexpr int kFrameHeightAt = 3;
inline constexpr int kFrameWidthAt = 5;

inline uint16_t BigEndian16(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }

}  // namespace jpegzoom::stream::syntax

#endif
