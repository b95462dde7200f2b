// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_SEGMENT_WRITERS_H
#define JPEGZOOM_JPEGENC_SEGMENT_WRITERS_H

#include <cstdint>

#include "jpegenc/jpeg_encoder_state.h"

namespace jpegzoom {

// The marker segments of the stream header; each returns the position behind
// what it wrote.
int32_t WriteApp0Jfif(uint8_t* output, int32_t position);
int32_t WriteDqtSegments(const uint8_t* lumaQuant, const uint8_t* chromaQuant, uint8_t* output,
                         int32_t position);
int32_t WriteSof0Segment(uint8_t* output, int32_t position, int32_t width, int32_t height);
int32_t WriteDhtSegments(uint8_t* output, int32_t position);
int32_t WriteSosSegment(uint8_t* output, int32_t position);

// Length of everything from SOI to the end of the SOS segment.
inline constexpr int32_t kStreamHeaderBytes = 623;

}  // namespace jpegzoom

#endif
