// SPDX-License-Identifier: BSD-3-Clause
#include "bench_frames.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

// jpeglib.h relies on <cstdio> for size_t and FILE.
#include <jpeglib.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace jpegzoom::bench {
namespace {

// Builds the inputs of the pipeline benchmarks: synthetic YUY2 frames, JPEG streams coded from
// them, and the list of size, zoom and picture combinations to run. MakeYuy2Frame either fills the
// frame with random bytes or takes luma and chroma from NaturalPixel, adds noise and clamps the
// sums with Saturate; MakeJpeg420 takes a frame in that layout. The case lists cross kSizes with
// kZoomKinds through AddCases, which turns each zoom into a crop width. Nothing mutable is shared
// between calls.
uint8_t Saturate(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Luma and chroma of the natural picture at a pixel, before noise: a diagonal
// gradient, a bright disc with a hard edge, a bar pattern and fine checks.
void NaturalPixel(int32_t x, int32_t y, int32_t width, int32_t height, double& luma, double& u,
                  double& v) {
  const double fx = static_cast<double>(x) / width;
  const double fy = static_cast<double>(y) / height;
  luma = 40 + 150 * (0.6 * fx + 0.4 * fy);
  u = 128 + 60 * (fx - 0.5);
  v = 128 + 60 * (0.5 - fy);
  const double dx = fx - 0.35, dy = fy - 0.45;
  // The radius is 0.2 in coordinates scaled to the frame, so the disc is an ellipse in pixels: at
  // 1920 x 1080 it reaches 384 pixels sideways and 216 up and down.
  if (dx * dx + dy * dy < 0.04) {
    luma = 215;
    u = 90;
    v = 170;
  }
  if (fx > 0.6 && fx < 0.9 && fy > 0.15 && fy < 0.5) luma = ((x / 9) % 2) ? 30 : 200;
  if (fy > 0.65 && fx > 0.55) luma += 25 * std::sin(x * 0.7) * std::cos(y * 0.5);
  if (fy > 0.7 && fx < 0.3) luma = ((x / 3 + y / 3) % 2) ? 70 : 150;
}

}  // namespace

const char* PictureName(Picture picture) {
  return picture == Picture::kNatural ? "natural" : "noise";
}

std::vector<uint8_t> MakeYuy2Frame(int32_t width, int32_t height, Picture picture) {
  std::vector<uint8_t> frame(2 * static_cast<size_t>(width) * height);
  // The seed depends on the size alone, so repeated runs of one build measure the same bytes.
  std::mt19937 rng(static_cast<uint32_t>(width * 7919 + height));
  if (picture == Picture::kNoise) {
    std::uniform_int_distribution<int> byte(0, 255);
    for (auto& b : frame) b = static_cast<uint8_t>(byte(rng));
    return frame;
  }
  std::normal_distribution<double> noise(0.0, 2.5);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = frame.data() + 2 * static_cast<size_t>(width) * y;
    // Two pixels share one U and one V, so each step writes four bytes, Y0 U Y1 V, and width has
    // to be even. The chroma is the mean of the two pixels' values.
    for (int32_t x = 0; x < width; x += 2) {
      double l0, l1, u, v, u1, v1;
      NaturalPixel(x, y, width, height, l0, u, v);
      NaturalPixel(x + 1, y, width, height, l1, u1, v1);
      row[2 * x] = Saturate(l0 + noise(rng));
      row[2 * x + 1] = Saturate((u + u1) / 2 + noise(rng));
      row[2 * x + 2] = Saturate(l1 + noise(rng));
      row[2 * x + 3] = Saturate((v + v1) / 2 + noise(rng));
    }
  }
  return frame;
}

std::vector<uint8_t> MakeJpeg420(const std::vector<uint8_t>& yuy2, int32_t width, int32_t height,
                                 int32_t& jpegSize) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  // With a null buffer and size 0 libjpeg allocates the output itself. Both variables are valid
  // only after jpeg_finish_compress, and the block is then ours to free.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_YCbCr;
  jpeg_set_defaults(&cinfo);  // 2 x 2 luma sampling: 4:2:0
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> line(3 * static_cast<size_t>(width));
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint8_t* row = yuy2.data() + 2 * static_cast<size_t>(width) * cinfo.next_scanline;
    for (int32_t x = 0; x < width; ++x) {
      line[3 * x] = row[2 * x];
      // Both pixels of a pair read the same chroma: x = 5 takes its luma from byte 10, U from byte
      // 9 and V from byte 11.
      line[3 * x + 1] = row[4 * (x / 2) + 1];
      line[3 * x + 2] = row[4 * (x / 2) + 3];
    }
    JSAMPROW rows[1] = {line.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> jpeg(buffer, buffer + size);
  // The padding is added after the copy and left out of jpegSize, so a decoder is told only the
  // real stream length.
  jpeg.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  std::free(buffer);
  jpegSize = static_cast<int32_t>(size);
  return jpeg;
}

std::string Case::Name() const {
  std::string name = zoom;
  for (char& c : name) {
    if (c == '/') c = '_';  // a slash separates the parts of a benchmark name
  }
  return std::to_string(width) + "x" + std::to_string(height) + "/crop" +
         std::to_string(cropWidth) + "-" + name + "/" + PictureName(picture);
}

namespace {

// Zooms of every kind the library has: none, steps of 1/16 (2x, 4x), and
// general steps, among them the values a zoom slider gives.
struct ZoomKind {
  const char* name;
  int32_t numerator;  // cropWidth = width * numerator / denominator + extra
  int32_t denominator;
  int32_t extra;
};
constexpr ZoomKind kZoomKinds[] = {
    {"1x", 1, 1, 0},     {"2x", 1, 2, 0},     {"4x", 1, 4, 0},
    {"1.5x", 2, 3, 0},   {"w/2+2", 1, 2, 2},  {"1.1x", 10, 11, 0},
    {"1.25x", 4, 5, 0},  {"1.7x", 10, 17, 0}, {"3.3x", 10, 33, 0},
};
constexpr std::pair<int32_t, int32_t> kSizes[] = {{640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}};

void AddCases(std::vector<Case>& cases, std::pair<int32_t, int32_t> size, const ZoomKind& zoom) {
  const auto [w, h] = size;
  for (Picture p : {Picture::kNatural, Picture::kNoise}) {
    // Multiplying before dividing keeps the fraction: 1920 * 10 / 11 gives 1745, while 10 / 11
    // alone would be 0. The result is truncated and may be odd.
    cases.push_back({w, h, w * zoom.numerator / zoom.denominator + zoom.extra, p, zoom.name});
  }
}

}  // namespace

std::vector<Case> StandardCases() {
  std::vector<Case> cases;
  for (const auto& size : kSizes) {
    for (const ZoomKind& zoom : kZoomKinds) {
      const std::string name = zoom.name;
      // At the three other sizes only these three zooms run, so with two pictures each the list
      // has 18 + 18 = 36 cases, against 72 in AllCases.
      if (size.first == 1920 || name == "1x" || name == "2x" || name == "1.25x") {
        AddCases(cases, size, zoom);
      }
    }
  }
  return cases;
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const auto& size : kSizes) {
    for (const ZoomKind& zoom : kZoomKinds) AddCases(cases, size, zoom);
  }
  return cases;
}

}  // namespace jpegzoom::bench
