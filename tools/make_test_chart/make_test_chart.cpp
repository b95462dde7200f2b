// SPDX-License-Identifier: BSD-3-Clause
// Writes the bundled default input: a YUY2 test chart and a JPEG of it made by
// the library itself (an identity zoom). The chart holds what a zoom shows off
// or gets wrong: colour bars, ramps, a zone plate, 1 to 4 pixel gratings, a
// star of sectors and a checkerboard; no text.
//
//   make_test_chart OUTDIR [WxH]      (default 640x480)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "zoom_api.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;  // 0..255
};

Rgb Grey(double v) { return {v, v, v}; }

// A cell of the chart: a rectangle and the pattern drawn in it, in cell
// coordinates (0..width, 0..height).
struct Cell {
  double x0, y0, x1, y1;
  Rgb (*pattern)(double x, double y, double width, double height);
};

Rgb ColourBars(double x, double, double width, double) {
  static const Rgb bars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                              {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  return bars[std::min(7, static_cast<int>(x * 8 / width))];
}

// Circular zone plate whose local frequency reaches 0.5 cycles per pixel at
// the inscribed circle's edge; mid grey outside it.
Rgb ZonePlate(double x, double y, double width, double height) {
  const double radius = std::min(width, height) / 2;
  const double dx = x - width / 2, dy = y - height / 2;
  const double r2 = dx * dx + dy * dy;
  if (r2 > radius * radius) return Grey(128);
  return Grey(127.5 + 127.5 * std::cos(kPi * r2 / (2 * radius)));
}

// Four strips of black and white lines 1, 2, 3 and 4 pixels wide: vertical
// lines in the upper half, horizontal ones in the lower half.
Rgb Gratings(double x, double y, double width, double height) {
  const int strip = std::min(3, static_cast<int>(x * 4 / width));
  const int period = 2 * (strip + 1);
  const double along = y < height / 2 ? x : y;
  return Grey(static_cast<int>(std::floor(along)) % period < strip + 1 ? 255 : 0);
}

// Hue across, brightness down.
Rgb HueSweep(double x, double y, double width, double height) {
  const double hue = x * 6 / width;
  const double f = hue - std::floor(hue);
  const double level = 255 * (1 - y / height);
  const double rise = level * f, fall = level * (1 - f);
  switch (static_cast<int>(hue) % 6) {
    case 0: return {level, rise, 0};
    case 1: return {fall, level, 0};
    case 2: return {0, level, rise};
    case 3: return {0, fall, level};
    case 4: return {rise, 0, level};
    default: return {level, 0, fall};
  }
}

// A smooth ramp above, 16 steps below.
Rgb GreyRamps(double x, double y, double width, double height) {
  if (y < height / 2) return Grey(255 * x / width);
  return Grey(17 * std::min(15, static_cast<int>(x * 16 / width)));
}

Rgb Checkerboard(double x, double y, double, double) {
  const int square = x < y ? 8 : 16;
  return Grey(((static_cast<int>(x) / square + static_cast<int>(y) / square) & 1) ? 230 : 25);
}

// 36 alternating sectors; resolution limits show as a blur towards the centre.
Rgb SectorStar(double x, double y, double width, double height) {
  const double radius = std::min(width, height) / 2 - 2;
  const double dx = x - width / 2, dy = y - height / 2;
  if (dx * dx + dy * dy > radius * radius) return {40, 60, 110};
  const double angle = std::atan2(dy, dx) + kPi;
  return Grey(static_cast<int>(angle * 18 / kPi) % 2 ? 255 : 0);
}

// Red, green and blue ramps stacked: colour edges against grey.
Rgb ColourRamps(double x, double y, double width, double height) {
  const double v = 255 * x / width;
  const int band = std::min(2, static_cast<int>(y * 3 / height));
  return band == 0 ? Rgb{v, 0, 0} : band == 1 ? Rgb{0, v, 0} : Rgb{0, 0, v};
}

std::vector<Cell> Layout(double w, double h) {
  return {
      {0, 0, w, h / 6, ColourBars},
      {0, h / 6, w / 4, h / 2, ZonePlate},
      {w / 4, h / 6, w / 2, h / 2, Gratings},
      {w / 2, h / 6, w, h / 2, HueSweep},
      {0, h / 2, w, 2 * h / 3, GreyRamps},
      {0, 2 * h / 3, w / 3, h, Checkerboard},
      {w / 3, 2 * h / 3, 2 * w / 3, h, SectorStar},
      {2 * w / 3, 2 * h / 3, w, h, ColourRamps},
  };
}

// 4 x 4 samples per pixel, so edges and the zone plate are not aliased.
Rgb RenderPixel(const std::vector<Cell>& cells, int px, int py) {
  constexpr int kSamples = 4;
  Rgb sum{0, 0, 0};
  for (int sy = 0; sy < kSamples; ++sy) {
    for (int sx = 0; sx < kSamples; ++sx) {
      const double x = px + (sx + 0.5) / kSamples, y = py + (sy + 0.5) / kSamples;
      for (const Cell& cell : cells) {
        if (x >= cell.x0 && x < cell.x1 && y >= cell.y0 && y < cell.y1) {
          const Rgb c = cell.pattern(x - cell.x0, y - cell.y0, cell.x1 - cell.x0, cell.y1 - cell.y0);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
          break;
        }
      }
    }
  }
  constexpr double kCount = kSamples * kSamples;
  return {sum.r / kCount, sum.g / kCount, sum.b / kCount};
}

uint8_t ToByte(double v) { return static_cast<uint8_t>(std::lround(std::fmin(255, std::fmax(0, v)))); }

// Full-range YCbCr, as JFIF defines it; the pair's chroma is the mean of its two pixels.
std::vector<uint8_t> RenderYuy2(int width, int height) {
  const std::vector<Cell> cells = Layout(width, height);
  std::vector<uint8_t> frame(2 * static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 2) {
      const Rgb a = RenderPixel(cells, x, y), b = RenderPixel(cells, x + 1, y);
      const double r = (a.r + b.r) / 2, g = (a.g + b.g) / 2, bl = (a.b + b.b) / 2;
      uint8_t* pair = &frame[2 * (static_cast<size_t>(y) * width + x)];
      pair[0] = ToByte(0.299 * a.r + 0.587 * a.g + 0.114 * a.b);
      pair[1] = ToByte(128 - 0.168736 * r - 0.331264 * g + 0.5 * bl);
      pair[2] = ToByte(0.299 * b.r + 0.587 * b.g + 0.114 * b.b);
      pair[3] = ToByte(128 + 0.5 * r - 0.418688 * g - 0.081312 * bl);
    }
  }
  return frame;
}

bool WriteFile(const std::string& path, const uint8_t* bytes, size_t length) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes, 1, length, file) == length;
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 640, height = 480;
  if (argc < 2 || argc > 3 ||
      (argc == 3 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2)) {
    std::fputs("usage: make_test_chart OUTDIR [WxH]\n", stderr);
    return 2;
  }
  const int64_t capacity = GetMaxJPEGSize(width, height);
  if (capacity <= 0 || capacity > INT32_MAX) {
    std::fprintf(stderr, "make_test_chart: %dx%d is not a size the library supports\n", width, height);
    return 2;
  }
  const std::string stem =
      std::string(argv[1]) + "/chart-" + std::to_string(width) + "x" + std::to_string(height);
  const std::vector<uint8_t> chart = RenderYuy2(width, height);
  std::vector<uint8_t> frame = chart;  // the identity zoom still rewrites its frame in place
  std::vector<uint8_t> jpeg(static_cast<size_t>(capacity));
  const int32_t length = ZoomYUY2Ex(frame.data(), width, height, jpeg.data(),
                                    static_cast<int32_t>(capacity), width, height);
  if (length <= 0) {
    std::fputs("make_test_chart: the library wrote no stream\n", stderr);
    return 1;
  }
  if (!WriteFile(stem + ".yuy2", chart.data(), chart.size()) ||
      !WriteFile(stem + ".jpg", jpeg.data(), static_cast<size_t>(length))) {
    std::fprintf(stderr, "make_test_chart: cannot write %s.*\n", stem.c_str());
    return 1;
  }
  std::printf("%s.yuy2\n%s.jpg\n", stem.c_str(), stem.c_str());
  return 0;
}
