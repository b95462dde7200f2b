// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_BENCH_BENCH_FRAMES_H
#define JPEGZOOM_BENCH_BENCH_FRAMES_H

#include <cstdint>
#include <string>
#include <vector>

namespace jpegzoom::bench {

// A natural-looking frame (gradients, edges, texture, mild noise) and pure
// noise, the entropy coder's worst case.
enum class Picture { kNatural, kNoise };

const char* PictureName(Picture picture);

// A packed YUY2 frame of width x height pixels.
std::vector<uint8_t> MakeYuy2Frame(int32_t width, int32_t height, Picture picture);

// The frame as a baseline 4:2:0 JPEG (libjpeg-turbo, quality 90), followed by
// the zeroed padding the FFmpeg decoder may read. The stream's own length is
// returned through jpegSize.
std::vector<uint8_t> MakeJpeg420(const std::vector<uint8_t>& yuy2, int32_t width, int32_t height,
                                 int32_t& jpegSize);

// One frame size, zoom and picture of the pipeline benchmarks.
struct Case {
  int32_t width;
  int32_t height;
  int32_t cropWidth;
  Picture picture;
  const char* zoom;  // how the case names its zoom, e.g. "2x" or "w/2+2"
  // The window height that goes with cropWidth, as the peer needs it.
  int32_t CropHeight() const { return static_cast<int32_t>(int64_t{cropWidth} * height / width); }
  std::string Name() const;  // e.g. 1920x1080/crop960-2x/natural
};

// Every zoom kind at 1920 x 1080 and a few at the other sizes, both pictures:
// the default run.
std::vector<Case> StandardCases();
// Every zoom kind at every size from 640 x 480 to 3840 x 2160.
std::vector<Case> AllCases();

}  // namespace jpegzoom::bench

#endif
