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

// The sizes and zooms every pipeline benchmark covers.
struct Case {
  int32_t width;
  int32_t height;
  int32_t cropWidth;
  Picture picture;
  // The window height that goes with cropWidth, as the peer needs it.
  int32_t CropHeight() const { return static_cast<int32_t>(int64_t{cropWidth} * height / width); }
  std::string Name() const;  // e.g. 1920x1080/crop960/natural
};
std::vector<Case> StandardCases();

}  // namespace jpegzoom::bench

#endif
