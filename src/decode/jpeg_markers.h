// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_DECODE_JPEG_MARKERS_H
#define JPEGZOOM_DECODE_JPEG_MARKERS_H

#include <cstdint>

namespace jpegzoom {

// The decoder looks for markers byte by byte wherever a segment parser
// stops: FF followed by C0 to FE is a marker it acts on, any other pair is
// data to it. The position of the first such pair that starts in
// [from, end) of `jpeg` (size bytes), or -1.
int32_t FindMarkerLikePair(const uint8_t* jpeg, int32_t from, int32_t end, int32_t size);

// How many scans the decoder can meet in `jpeg` (size bytes): every
// start-of-scan marker its search could find, wherever it lies, so that no
// scan hidden inside another segment or after an end-of-image marker it
// steps over goes uncounted.
int32_t CountScanMarkers(const uint8_t* jpeg, int32_t size);

}  // namespace jpegzoom

#endif
