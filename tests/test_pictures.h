// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_TEST_PICTURES_H
#define JPEGZOOM_TESTS_TEST_PICTURES_H

#include <cmath>
#include <cstdint>
#include <vector>

namespace jpegzoom::testing {

// Computes synthetic YUY2 pictures pixel by pixel from a formula chosen by the content. Each pixel
// stores a luma byte and then a chroma byte, where even columns carry U and odd columns V, so the
// cases branch on x & 1. Equal arguments give equal bytes, because the noise comes from the seed
// alone.
enum class Content { kGradient, kEdges, kTexture, kNoise, kNatural };

// Limits before converting, since a double outside the range of uint8_t has no defined conversion.
// Fractions are cut off, so 219.9 becomes 219.
inline uint8_t Clip(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// A deterministic YUY2 picture of the given content, 2 x width x height bytes.
inline std::vector<uint8_t> MakeYuy2Frame(int32_t width, int32_t height, Content content,
                                          uint32_t seed = 1) {
  std::vector<uint8_t> frame(2 * static_cast<size_t>(width) * height);
  // Advances the by-value seed modulo 2^32 and returns its top eight bits, 0 to 255.
  auto noise = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>(seed >> 24);
  };
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const double fx = static_cast<double>(x) / width, fy = static_cast<double>(y) / height;
      double luma = 0, chroma = 128;
      switch (content) {
        case Content::kGradient:
          luma = 16 + 219 * fx * (0.5 + 0.5 * fy);
          chroma = (x & 1) ? 64 + 128 * fy : 200 - 120 * fx;
          break;
        case Content::kEdges:
          luma = (((x / 23) + (y / 17)) & 1) ? 220 : 30;
          chroma = (x & 1) ? ((y / 31) & 1 ? 90 : 170) : ((x / 40) & 1 ? 60 : 190);
          break;
        case Content::kTexture:
          luma = 128 + 60 * std::sin(x * 0.7) * std::cos(y * 0.45) + 30 * std::sin((x + y) * 0.13);
          chroma = (x & 1) ? 128 + 40 * std::sin(y * 0.2) : 128 + 40 * std::cos(x * 0.11);
          break;
        case Content::kNoise:
          luma = noise();
          chroma = noise();
          break;
        case Content::kNatural:
          // The noise term spans -4 to 4. The sum can fall slightly below 0 near the top, where
          // Clip takes over.
          luma = 40 + 150 * fy + 40 * std::sin(x * 0.05) + (((x / 64) + (y / 48)) & 1) * 20 +
                 (noise() % 9) - 4;
          chroma = (x & 1) ? 128 + 50 * std::sin(fx * 6.3) : 128 + 45 * std::cos(fy * 4.1);
          break;
      }
      frame[2 * (static_cast<size_t>(y) * width + x)] = Clip(luma);
      frame[2 * (static_cast<size_t>(y) * width + x) + 1] = Clip(chroma);
    }
  }
  return frame;
}

}  // namespace jpegzoom::testing

#endif
