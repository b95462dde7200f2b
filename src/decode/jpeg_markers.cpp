// SPDX-License-Identifier: BSD-3-Clause
#include "decode/jpeg_markers.h"

#include <cstddef>
#include <cstring>

namespace jpegzoom {

int32_t FindMarkerLikePair(const uint8_t* jpeg, int32_t from, int32_t end, int32_t size) {
  for (int32_t at = from; at < end;) {
    const void* found = std::memchr(jpeg + at, 0xFF, static_cast<size_t>(end - at));
    if (found == nullptr) return -1;
    at = static_cast<int32_t>(static_cast<const uint8_t*>(found) - jpeg);
    if (at + 1 < size && jpeg[at + 1] >= 0xC0 && jpeg[at + 1] <= 0xFE) return at;
    ++at;
  }
  return -1;
}

int32_t CountScanMarkers(const uint8_t* jpeg, int32_t size) {
  constexpr uint8_t kStartOfScan = 0xDA;
  int32_t scans = 0;
  for (int32_t at = FindMarkerLikePair(jpeg, 0, size, size); at >= 0;
       at = FindMarkerLikePair(jpeg, at + 1, size, size)) {
    if (jpeg[at + 1] == kStartOfScan) ++scans;
  }
  return scans;
}

}  // namespace jpegzoom
