// SPDX-License-Identifier: BSD-3-Clause
// Times ZoomYUY2 and ZoomJPEG on a 1920 x 1080 frame through the public
// exports, built natively and for Windows alike, so that
// scripts/measure-windows-speed.sh compares the two in one run. Prints the
// median of the repetitions in milliseconds per call.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "zoom_api.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int32_t kWidth = 1920, kHeight = 1080;

// Smooth gradients, so that the JPEG is as large as a camera's.
Bytes GradientFrame() {
  Bytes frame(2 * static_cast<std::size_t>(kWidth) * kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      uint8_t* pixel = &frame[2 * (static_cast<std::size_t>(y) * kWidth + x)];
      pixel[0] = static_cast<uint8_t>((x * 255 / kWidth + y * 64 / kHeight) & 0xFF);
      pixel[1] = static_cast<uint8_t>(x % 2 == 0 ? 64 + y * 128 / kHeight : 192 - x * 128 / kWidth);
    }
  }
  return frame;
}

template <typename Call>
double MedianMilliseconds(int repetitions, Call call) {
  std::vector<double> times;
  for (int i = 0; i < repetitions; ++i) {
    times.push_back(call());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

template <typename Body>
double Time(Body body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::atoi(argv[1]) : 15;
  const Bytes source = GradientFrame();
  Bytes out(static_cast<std::size_t>(GetMaxJPEGSize(kWidth, kHeight)));
  Bytes scratch = source;
  const int32_t jpegLength = ZoomYUY2(scratch.data(), kWidth, kHeight, out.data(), kWidth, kHeight);
  const Bytes jpeg(out.begin(), out.begin() + jpegLength);

  const struct {
    const char* name;
    int32_t cropWidth;
  } crops[] = {{"2x", kWidth / 2}, {"general", kWidth / 2 + 2}};
  for (const auto& crop : crops) {
    const double yuy2 = MedianMilliseconds(repetitions, [&] {
      scratch = source;
      return Time([&] { ZoomYUY2(scratch.data(), crop.cropWidth, kHeight, out.data(), kWidth, kHeight); });
    });
    const double fromJpeg = MedianMilliseconds(repetitions, [&] {
      return Time([&] {
        ZoomJPEG(jpeg.data(), crop.cropWidth, kHeight, jpegLength, out.data(), kWidth, kHeight);
      });
    });
    std::printf("ZoomYUY2 %s %.3f\nZoomJPEG %s %.3f\n", crop.name, yuy2, crop.name, fromJpeg);
  }
  return 0;
}
