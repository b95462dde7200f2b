// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_PLANE_PREPARATION_H
#define JPEGZOOM_JPEGENC_PLANE_PREPARATION_H

#include <cstdint>

namespace jpegzoom {

// Repeats each half-width chroma sample for both pixels of its pair.
// Destination rows are `stride` apart, source rows stride / 2.
void WidenChromaPlane(uint8_t* widePlane, const uint8_t* halfPlane, int32_t width, int32_t height,
                      int32_t stride);

// Rewrites a plane in place so that each 8 x 8 block occupies 64 consecutive
// bytes, blocks in scan order. Returns false when the band scratch cannot be
// obtained (the plane is then unchanged).
bool OrderPlaneInBlocks(uint8_t* plane, int32_t width, int32_t height, int32_t stride);

// Completes a plane whose rows are paddedWidth apart to paddedWidth x
// paddedHeight by repeating its last column and last row, so that partial
// edge blocks are coded as whole ones.
void ExtendPlaneEdges(uint8_t* plane, int32_t width, int32_t height, int32_t paddedWidth,
                      int32_t paddedHeight);

}  // namespace jpegzoom

#endif
