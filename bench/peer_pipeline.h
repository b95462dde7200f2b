// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_BENCH_PEER_PIPELINE_H
#define JPEGZOOM_BENCH_PEER_PIPELINE_H

#include <cstdint>

namespace jpegzoom::bench {

// The pipeline a user would glue together without this library: libswscale
// (SWS_BILINEAR) enlarges the top-left cropWidth x cropHeight window to
// width x height planar 4:4:4, and libjpeg-turbo codes it as 1 x 1 sampled
// YCbCr with the standard tables at scale 10, the float DCT, the standard
// Huffman tables and no optimised coding. Every context and buffer is set up
// and released per call. Each returns the stream length, 0 on failure.

// Three planes of width x height bytes, from av_malloc.
struct Planes444 {
  uint8_t* plane[3] = {nullptr, nullptr, nullptr};
  bool Allocate(int32_t width, int32_t height);
  void Release();
};

bool PeerScaleYuy2(const uint8_t* yuy2, int32_t width, int32_t height, int32_t cropWidth,
                   int32_t cropHeight, const Planes444& out);
int32_t PeerEncode444(const Planes444& planes, int32_t width, int32_t height, uint8_t* out,
                      int32_t capacity);
// The FFmpeg Motion-JPEG decode alone, with a fresh decoder; true when a
// picture came out.
bool PeerDecodeOnly(const uint8_t* jpeg, int32_t jpegSize);

int32_t PeerZoomYuy2(const uint8_t* yuy2, int32_t width, int32_t height, int32_t cropWidth,
                     int32_t cropHeight, uint8_t* out, int32_t capacity);
int32_t PeerZoomJpeg(const uint8_t* jpeg, int32_t jpegSize, int32_t width, int32_t height,
                     int32_t cropWidth, int32_t cropHeight, uint8_t* out, int32_t capacity);

}  // namespace jpegzoom::bench

#endif
