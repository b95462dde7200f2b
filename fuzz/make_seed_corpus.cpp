// Writes the fuzzers' seed corpora: <dir>/jpeg holds JPEGs of every chroma
// layout and coding mode (written by libjpeg-turbo, and by this library), with
// truncated and bit-flipped variants; <dir>/yuy2 holds YUY2 pictures. Every
// seed starts with the argument header that fuzz_call.h reads.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "fuzz_call.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Layout {
  const char* name;
  int components;
  int lumaH, lumaV;  // sampling factors of component 0; chroma is 1 x 1
  bool progressive, arithmetic, restarts;
};

const Layout kLayouts[] = {
    {"444", 3, 1, 1, false, false, false},  {"422", 3, 2, 1, false, false, false},
    {"420", 3, 2, 2, false, false, false},  {"440", 3, 1, 2, false, false, false},
    {"411", 3, 4, 1, false, false, false},  {"gray", 1, 1, 1, false, false, false},
    {"420prog", 3, 2, 2, true, false, false}, {"420arith", 3, 2, 2, false, true, false},
    {"422restart", 3, 2, 1, false, false, true},
};

uint32_t g_seed = 12345;
uint8_t Random() {
  g_seed = g_seed * 1664525u + 1013904223u;
  return static_cast<uint8_t>(g_seed >> 24);
}

Bytes EncodeWithLibjpeg(const Layout& layout, int width, int height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = layout.components;
  cinfo.in_color_space = layout.components == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 80, TRUE);
  cinfo.comp_info[0].h_samp_factor = layout.lumaH;
  cinfo.comp_info[0].v_samp_factor = layout.lumaV;
  if (layout.progressive) jpeg_simple_progression(&cinfo);
  if (layout.arithmetic) cinfo.arith_code = TRUE;
  if (layout.restarts) cinfo.restart_in_rows = 1;
  jpeg_start_compress(&cinfo, TRUE);
  Bytes row(static_cast<size_t>(width) * layout.components);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < layout.components; ++c) {
        row[x * layout.components + c] =
            static_cast<uint8_t>(c == 0 ? (x * 255 / width + (Random() & 15)) : 128 + (y - x) % 64);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes jpeg(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&cinfo);
  return jpeg;
}

Bytes Header(int width, int height, int cropWidth, int32_t capacityRaw) {
  Bytes h(jpegzoom::fuzzing::kHeaderBytes);
  const uint32_t fields[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                             static_cast<uint32_t>(cropWidth)};
  for (int f = 0; f < 3; ++f) {
    h[2 * f] = static_cast<uint8_t>(fields[f]);
    h[2 * f + 1] = static_cast<uint8_t>(fields[f] >> 8);
  }
  for (int i = 0; i < 4; ++i) h[6 + i] = static_cast<uint8_t>(static_cast<uint32_t>(capacityRaw) >> (8 * i));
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

// The JPEG itself, with a capacity that fits and one drawn at random, then
// truncated and bit-flipped copies.
void WriteJpegSeeds(const std::filesystem::path& dir, const Bytes& jpeg, int width, int height) {
  const int32_t bound = static_cast<int32_t>(GetMaxJPEGSize(width, height));
  Write(dir, Header(width, height, width / 2, bound), jpeg);
  Write(dir, Header(width, height, width, static_cast<int32_t>(Random()) << 8), jpeg);
  for (size_t cut : {jpeg.size() / 2, jpeg.size() - 3, size_t{700}}) {
    if (cut < jpeg.size()) Write(dir, Header(width, height, width / 3, bound), Bytes(jpeg.begin(), jpeg.begin() + cut));
  }
  for (int flip = 0; flip < 3; ++flip) {
    Bytes damaged = jpeg;
    for (int k = 0; k < 4; ++k) damaged[(Random() * 257u + Random()) % damaged.size()] ^= 1 << (Random() % 8);
    Write(dir, Header(width, height, width / 2, bound), damaged);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus dir>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path jpegDir = std::filesystem::path(argv[1]) / "jpeg";
  const std::filesystem::path yuy2Dir = std::filesystem::path(argv[1]) / "yuy2";
  std::filesystem::create_directories(jpegDir);
  std::filesystem::create_directories(yuy2Dir);

  const std::pair<int, int> sizes[] = {{8, 8}, {16, 16}, {34, 17}, {64, 48}, {100, 76}};
  for (const Layout& layout : kLayouts) {
    for (auto [w, h] : sizes) WriteJpegSeeds(jpegDir, EncodeWithLibjpeg(layout, w, h), w, h);
  }
  for (auto [w, h] : sizes) {
    Bytes frame(2 * static_cast<size_t>(w) * h);
    for (uint8_t& b : frame) b = Random();
    Bytes picture = frame;
    Bytes own(GetMaxJPEGSize(w, h));
    own.resize(ZoomYUY2(picture.data(), w, 0, own.data(), w, h));
    WriteJpegSeeds(jpegDir, own, w, h);

    const int32_t bound = static_cast<int32_t>(GetMaxJPEGSize(w, h));
    Write(yuy2Dir, Header(w, h, w / 2, bound), frame);
    Write(yuy2Dir, Header(w, h, 0, bound - 1), Bytes{0x00, 0xFF});
    Write(yuy2Dir, Header(w + 1, h, w, bound), Bytes{0x10, 0x80, 0xEB, 0x80});
  }
  std::printf("%d seeds in %s\n", g_count, argv[1]);
  return 0;
}
