// SPDX-License-Identifier: BSD-3-Clause
// Writes the fuzzers' seed corpora with the tests' own JPEG helpers:
// <dir>/jpeg holds JPEGs of every layout and coding mode (libjpeg-turbo's,
// and this library's own), each with the tests' bad variants of it
// (truncations, lost markers, ...) and bit-flipped copies; <dir>/yuy2 holds
// YUY2 pictures; <dir>/region holds both behind the region header of
// region_header.h. Every other seed starts with the argument header of
// fuzz_call.h.
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fuzz_call.h"
#include "jpeg_test_support.h"
#include "region_header.h"

namespace {

using jpegzoom::fuzzing::RegionHeader;
using jpegzoom::testing::Bytes;
using jpegzoom::testing::JpegColour;
using jpegzoom::testing::JpegOptions;

struct Window {
  int left, top, cropWidth;
};

uint32_t g_seed = 12345;
uint8_t Random() {
  g_seed = g_seed * 1664525u + 1013904223u;
  return static_cast<uint8_t>(g_seed >> 24);
}

std::vector<JpegOptions> Layouts() {
  std::vector<JpegOptions> all;
  for (auto [h, v] : {std::pair{1, 1}, {2, 1}, {2, 2}, {1, 2}, {4, 1}}) {
    all.push_back({.lumaH = h, .lumaV = v});
  }
  for (JpegColour colour : {JpegColour::kGrey, JpegColour::kRgb, JpegColour::kCmyk}) {
    all.push_back({.colour = colour, .lumaH = 1, .lumaV = 1});
  }
  all.push_back({.progressive = true});
  all.push_back({.lumaH = 2, .lumaV = 1, .restartInterval = 3});
  return all;
}

Bytes Header(int width, int height, int cropWidth, int32_t capacityRaw) {
  Bytes h(jpegzoom::fuzzing::kHeaderBytes);
  const uint32_t fields[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                             static_cast<uint32_t>(cropWidth)};
  for (int f = 0; f < 3; ++f) {
    h[2 * f] = static_cast<uint8_t>(fields[f]);
    h[2 * f + 1] = static_cast<uint8_t>(fields[f] >> 8);
  }
  for (int i = 0; i < 4; ++i) {
    h[6 + i] = static_cast<uint8_t>(static_cast<uint32_t>(capacityRaw) >> (8 * i));
  }
  return h;
}

int g_count = 0;
void Write(const std::filesystem::path& dir, const Bytes& header, const Bytes& payload) {
  const std::filesystem::path file = dir / ("seed" + std::to_string(g_count++));
  FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) std::exit(1);
  std::fwrite(header.data(), 1, header.size(), f);
  std::fwrite(payload.data(), 1, payload.size(), f);
  std::fclose(f);
}

// The JPEG with a capacity that fits and with one drawn at random, its bad
// variants, and copies with a few bits flipped.
void WriteJpegSeeds(const std::filesystem::path& dir, const Bytes& jpeg, int width, int height) {
  const int32_t bound = static_cast<int32_t>(GetMaxJPEGSize(width, height));
  Write(dir, Header(width, height, width / 2, bound), jpeg);
  Write(dir, Header(width, height, width, static_cast<int32_t>(Random()) << 8), jpeg);
  for (const jpegzoom::testing::BadInput& bad : jpegzoom::testing::BadInputs(jpeg)) {
    if (!bad.nullData) Write(dir, Header(width, height, width / 3, bound), bad.bytes);
  }
  for (int flip = 0; flip < 3; ++flip) {
    Bytes damaged = jpeg;
    for (int k = 0; k < 4; ++k) {
      damaged[(Random() * 257u + Random()) % damaged.size()] ^=
          static_cast<uint8_t>(1 << (Random() % 8));
    }
    Write(dir, Header(width, height, width / 2, bound), damaged);
  }
}

// A region seed: the request's fields, with capacity and sizes as this
// version has them unless `edit` changes them.
void WriteRegionSeed(const std::filesystem::path& dir, const Bytes& payload, int width, int height,
                     bool yuy2, Window window,
                     const std::function<void(RegionHeader&)>& edit = {}) {
  RegionHeader h;
  h.flags = yuy2 ? 1 : 0;
  h.requestSize = sizeof(ZoomRequest);
  h.resultSize = sizeof(ZoomResult);
  h.fields.width = width;
  h.fields.height = height;
  h.fields.left = window.left;
  h.fields.top = window.top;
  h.fields.cropWidth = window.cropWidth;
  h.fields.outCapacity = static_cast<int32_t>(GetMaxJPEGSize(width, height));
  h.fields.yuy2Size = 2 * int64_t{width} * height;
  h.fields.zoomedFrameCapacity = h.fields.yuy2Size;
  if (edit) edit(h);
  Write(dir, jpegzoom::fuzzing::WriteRegionHeader(h), payload);
}

// A centred window in full and limited range, into each target; a capacity
// that is too small and none at all; shorter and longer requests and
// results; tight limits and limits at their type's end; outputs and separate
// frames over the source.
void WriteRegionSeeds(const std::filesystem::path& dir, const Bytes& payload, int width, int height,
                      bool yuy2) {
  const int crop = width / 2;
  const Window centre{width / 4 + 1, height / 4, crop};
  const auto seed = [&](Window window, const std::function<void(RegionHeader&)>& edit) {
    WriteRegionSeed(dir, payload, width, height, yuy2, window, edit);
  };
  seed(centre, {});
  seed({width / 2, height / 2, crop}, [](RegionHeader& h) {
    h.fields.inputRange = ZOOM_RANGE_LIMITED;
    h.fields.zoomedFrameTarget = ZOOM_FRAME_SEPARATE;
  });
  seed({0, height / 2, crop}, [](RegionHeader& h) {
    h.fields.zoomedFrameTarget = ZOOM_FRAME_NONE;
    h.requestSize += 8;
    h.resultSize += 8;
  });
  seed({width - crop, 0, crop}, [](RegionHeader& h) { h.fields.outCapacity = 200; });
  seed({1, 1, crop}, [](RegionHeader& h) {
    h.placement = 2;  // no output: the length only
    h.fields.outCapacity = 0;
  });
  seed(centre, [](RegionHeader& h) {
    h.requestSize = offsetof(ZoomRequest, maxScans);
    h.resultSize -= 4;
  });
  seed(centre, [](RegionHeader& h) {
    h.requestSize += 16;
    h.laterFill = 1;
  });
  seed(centre, [](RegionHeader& h) {
    h.fields.maxPicturePixels = 48;
    h.fields.maxScans = 1;
  });
  seed({0, 0, crop}, [](RegionHeader& h) {
    h.flags |= 2;  // the corner: the plain export's bytes
    h.fields.maxPicturePixels = INT64_MAX;
    h.fields.maxScans = INT32_MAX;
    h.fields.yuy2Size = INT64_MAX;
  });
  seed(centre, [](RegionHeader& h) {
    h.fields.zoomedFrameTarget = ZOOM_FRAME_SEPARATE;
    h.fields.zoomedFrameCapacity = INT64_MAX;
    h.fields.maxPicturePixels = INT64_MIN;
  });
  // Over the source's start (the stream overwrites what the encoder reads),
  // and ending in it.
  for (const int16_t offset : {int16_t{0}, int16_t{-300}}) {
    seed(centre, [offset](RegionHeader& h) {
      h.placement = 1;  // the output in the source's block
      h.offset = offset;
    });
  }
  seed(centre, [](RegionHeader& h) {
    h.placement = 4;  // the separate frame over the source
    h.fields.zoomedFrameTarget = ZOOM_FRAME_SEPARATE;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path jpegDir = std::filesystem::path(argv[1]) / "jpeg";
  const std::filesystem::path yuy2Dir = std::filesystem::path(argv[1]) / "yuy2";
  const std::filesystem::path regionDir = std::filesystem::path(argv[1]) / "region";
  std::filesystem::create_directories(jpegDir);
  std::filesystem::create_directories(yuy2Dir);
  std::filesystem::create_directories(regionDir);

  const std::pair<int, int> sizes[] = {{8, 8}, {16, 16}, {34, 17}, {64, 48}, {100, 76}};
  for (auto [w, h] : sizes) {
    const jpegzoom::testing::TestPicture picture = jpegzoom::testing::SmoothPicture(w, h);
    for (const JpegOptions& layout : Layouts()) {
      WriteJpegSeeds(jpegDir, jpegzoom::testing::EncodeJpeg(picture, layout), w, h);
    }
    WriteRegionSeeds(regionDir, jpegzoom::testing::EncodeJpeg(picture, {}), w, h, false);
    // One scan more than the default scan limit allows.
    const JpegOptions manyScans{.colour = JpegColour::kGrey, .scans = 101};
    WriteRegionSeeds(regionDir, jpegzoom::testing::EncodeJpeg(picture, manyScans), w, h, false);

    Bytes frame(2 * static_cast<size_t>(w) * h);
    for (uint8_t& b : frame) b = Random();
    Bytes zoomed = frame;
    Bytes own(GetMaxJPEGSize(w, h));
    own.resize(ZoomYUY2(zoomed.data(), w, 0, own.data(), w, h));
    WriteJpegSeeds(jpegDir, own, w, h);

    const int32_t bound = static_cast<int32_t>(GetMaxJPEGSize(w, h));
    Write(yuy2Dir, Header(w, h, w / 2, bound), frame);
    Write(yuy2Dir, Header(w, h, w / 2, 700), frame);  // past the headers, short of the stream
    WriteRegionSeeds(regionDir, frame, w, h, true);
    Write(yuy2Dir, Header(w, h, 0, bound - 1), Bytes{0x00, 0xFF});
    Write(yuy2Dir, Header(w + 1, h, w, bound), Bytes{0x10, 0x80, 0xEB, 0x80});
  }
  std::printf("%d seeds in %s\n", g_count, argv[1]);
  return 0;
}
