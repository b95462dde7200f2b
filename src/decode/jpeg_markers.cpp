// SPDX-License-Identifier: BSD-3-Clause
#include "decode/jpeg_markers.h"

#include "support/jpeg_syntax.h"

namespace jpegzoom {

int32_t FindMarkerLikePair(const uint8_t* jpeg, int32_t from, int32_t end, int32_t size) {
  // The pair's second byte must lie within the data, wherever the range ends.
  const int32_t stop = end < size - 1 ? end : size - 1;
  if (from >= stop) return -1;
  const uint8_t* const found = jpeg_syntax::FindMarker(
      jpeg + from, jpeg + stop, [](uint8_t next) { return next >= 0xC0 && next <= 0xFE; });
  return found < jpeg + stop ? static_cast<int32_t>(found - jpeg) : -1;
}

int32_t CountScanMarkers(const uint8_t* jpeg, int32_t size) {
  int32_t scans = 0;
  for (int32_t at = FindMarkerLikePair(jpeg, 0, size, size); at >= 0;
       at = FindMarkerLikePair(jpeg, at + 1, size, size)) {
    if (jpeg[at + 1] == jpeg_syntax::kSos) ++scans;
  }
  return scans;
}

}  // namespace jpegzoom
