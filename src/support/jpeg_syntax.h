// SPDX-License-Identifier: BSD-3-Clause
// JPEG's marker syntax, for every walk over a stream's markers: the decoder's
// frame size, row limit and scan count, and the stream splitters. Header
// only and free of the rest of the library, so that stream/ includes it
// without linking the library.
#ifndef JPEGZOOM_SUPPORT_JPEG_SYNTAX_H
#define JPEGZOOM_SUPPORT_JPEG_SYNTAX_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace jpegzoom::jpeg_syntax {

// The second byte of a marker (the first is FF).
inline constexpr uint8_t kFill = 0xFF;
inline constexpr uint8_t kSoi = 0xD8;
inline constexpr uint8_t kEoi = 0xD9;
inline constexpr uint8_t kSos = 0xDA;
inline constexpr uint8_t kBaselineFrame = 0xC0;
inline constexpr uint8_t kExtendedFrame = 0xC1;
inline constexpr uint8_t kHuffmanTables = 0xC4;
inline constexpr uint8_t kQuantisationTables = 0xDB;
inline constexpr uint8_t kRestartInterval = 0xDD;
inline constexpr uint8_t kAdobeSegment = 0xEE;
inline constexpr uint8_t kComment = 0xFE;

inline constexpr bool IsRestart(uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Markers without a length field: TEM, the restarts, SOI and EOI.
inline constexpr bool IsStandalone(uint8_t marker) {
  return marker == 0x01 || IsRestart(marker) || marker == kSoi || marker == kEoi;
}

// SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
inline constexpr bool IsFrameHeader(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != kHuffmanTables && marker != 0xC8 &&
         marker != 0xCC;
}

// APP0..APP15.
inline constexpr bool IsApplicationSegment(uint8_t marker) { return marker >= 0xE0 && marker <= 0xEF; }

// What follows an FF inside entropy-coded data and still belongs to it: a
// stuffed zero or a restart marker.
inline constexpr bool ContinuesEntropyCodedData(uint8_t next) { return next == 0x00 || IsRestart(next); }

inline constexpr uint16_t BigEndian16(const uint8_t* at) {
  return static_cast<uint16_t>((at[0] << 8) | at[1]);
}

// A marker is FF and its code; the length field that follows all but the
// standalone ones counts itself and the payload.
inline constexpr int32_t kMarkerBytes = 2;
inline constexpr int32_t kLengthFieldBytes = 2;

// From the FF at `at`, past the fill bytes that may stand before a marker
// code: the FF right before it, or `last` (the last byte at hand) when the
// fill runs that far.
inline const uint8_t* SkipFillBytes(const uint8_t* at, const uint8_t* last) {
  while (at < last && at[1] == kFill) ++at;
  return at;
}

// The first FF in [at, stop) whose next byte `isMarker` takes; the byte at
// `stop` is read only as the second of a pair. When there is none, where the
// search stopped: `stop`, or `stop + 1` after a pair of data that ends there;
// resumed from that with a later stop, it finds what one search finds.
// `isMarker` must not take FF: a pair it does not take is stepped over whole
// unless its second byte is FF.
template <typename IsMarker>
const uint8_t* FindMarker(const uint8_t* at, const uint8_t* stop, IsMarker isMarker) {
  while (at < stop) {
    if (*at != 0xFF) {
      at = static_cast<const uint8_t*>(std::memchr(at, 0xFF, static_cast<size_t>(stop - at)));
      if (at == nullptr) return stop;
    }
    const uint8_t next = at[1];
    if (isMarker(next)) return at;
    at += next == kFill ? 1 : 2;
  }
  return at;
}

// Entropy-coded data runs up to the first marker that is not a restart;
// stuffed zeros and fill bytes belong to it. The data [at, last] ends at
// `last`, whose FF has no second byte yet; see FindMarker for what it gives.
inline const uint8_t* FindMarkerAfterEntropyCodedData(const uint8_t* at, const uint8_t* last) {
  return FindMarker(at, last, [](uint8_t next) { return !ContinuesEntropyCodedData(next) && next != kFill; });
}

// The first SOI in [at, last], the data at hand ending at `last`; see
// FindMarker for what it gives when there is none.
inline const uint8_t* FindStartOfImage(const uint8_t* at, const uint8_t* last) {
  return FindMarker(at, last, [](uint8_t next) { return next == kSoi; });
}

// A frame header's payload, after its length field: sample precision, height,
// width, the number of components, then three bytes for each (identifier,
// sampling factors with the horizontal one in the high nibble, table).
namespace frame_header {
inline constexpr int32_t kPrecisionAt = 0;
inline constexpr int32_t kHeightAt = 1;
inline constexpr int32_t kWidthAt = 3;
inline constexpr int32_t kComponentCountAt = 5;
inline constexpr int32_t kComponentsAt = 6;  // the component list
inline constexpr int32_t kBytesPerComponent = 3;
inline constexpr int32_t kSamplingAt = 1;  // within a component's bytes

inline constexpr int32_t Height(const uint8_t* payload) { return BigEndian16(payload + kHeightAt); }
inline constexpr int32_t Width(const uint8_t* payload) { return BigEndian16(payload + kWidthAt); }
}  // namespace frame_header

}  // namespace jpegzoom::jpeg_syntax

#endif
