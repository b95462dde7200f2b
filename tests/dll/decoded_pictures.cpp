// SPDX-License-Identifier: BSD-3-Clause
// Decodes every JPEG of the reference file with FFmpeg's Motion-JPEG decoder
// and prints, per case, the picture's size, pixel format and a hash of its
// samples. Built natively and for Windows, so that the Windows stage compares
// the FFmpeg DLLs' pictures with the native FFmpeg's directly, before the
// zoom and the encoder can hide a difference.
// Use: decoded_pictures REFERENCE_FILE
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "reference_file.h"

namespace {

using jpegzoom::dll_test::Bytes;

struct PlaneSize {
  int width, height;
};

// The planes of the formats the decoder gives a JPEG; none for any other.
std::vector<PlaneSize> Planes(const AVFrame& picture) {
  const int w = picture.width, h = picture.height;
  const int halfW = (w + 1) / 2, halfH = (h + 1) / 2, quarterW = (w + 3) / 4;
  switch (picture.format) {
    case AV_PIX_FMT_GRAY8:
      return {{w, h}};
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUV420P:
      return {{w, h}, {halfW, halfH}, {halfW, halfH}};
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUV422P:
      return {{w, h}, {halfW, h}, {halfW, h}};
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUV440P:
      return {{w, h}, {w, halfH}, {w, halfH}};
    case AV_PIX_FMT_YUVJ411P:
    case AV_PIX_FMT_YUV411P:
      return {{w, h}, {quarterW, h}, {quarterW, h}};
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_GBRP:
      return {{w, h}, {w, h}, {w, h}};
    case AV_PIX_FMT_GBRAP:
    case AV_PIX_FMT_YUVA444P:
      return {{w, h}, {w, h}, {w, h}, {w, h}};
    default:
      return {};
  }
}

// FNV-1a over the samples of every row, without the padding between rows.
uint64_t HashSamples(const AVFrame& picture, const std::vector<PlaneSize>& planes) {
  uint64_t hash = 14695981039346656037ull;
  for (std::size_t p = 0; p < planes.size(); ++p) {
    for (int y = 0; y < planes[p].height; ++y) {
      const uint8_t* row = picture.data[p] + static_cast<std::ptrdiff_t>(y) * picture.linesize[p];
      for (int x = 0; x < planes[p].width; ++x) hash = (hash ^ row[x]) * 1099511628211ull;
    }
  }
  return hash;
}

std::string Describe(const Bytes& jpeg, int32_t size) {
  if (size <= 0 || static_cast<std::size_t>(size) > jpeg.size()) return "not handed over";
  Bytes input(jpeg.begin(), jpeg.begin() + size);
  input.resize(input.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
  AVCodecContext* context = decoder != nullptr ? avcodec_alloc_context3(decoder) : nullptr;
  AVFrame* picture = av_frame_alloc();
  std::string result = "no decoder";
  if (context != nullptr && picture != nullptr) {
    context->thread_count = 1;
    result = "no picture";
    AVPacket packet{};
    packet.data = input.data();
    packet.size = size;
    if (avcodec_open2(context, decoder, nullptr) >= 0 &&
        avcodec_send_packet(context, &packet) >= 0 &&
        avcodec_receive_frame(context, picture) >= 0) {
      const std::vector<PlaneSize> planes = Planes(*picture);
      char line[96];
      const auto hash =
          planes.empty() ? 0ull : static_cast<unsigned long long>(HashSamples(*picture, planes));
      std::snprintf(line, sizeof line, "%dx%d format %d %016llx", picture->width, picture->height,
                    picture->format, hash);
      result = planes.empty() ? std::string(line) + " (unknown format)" : line;
    }
  }
  av_frame_free(&picture);
  avcodec_free_context(&context);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s REFERENCE_FILE\n", argv[0]);
    return 2;
  }
  jpegzoom::dll_test::ReferenceFile reference;
  std::string error;
  if (!jpegzoom::dll_test::ReadReferenceFile(argv[1], reference, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const jpegzoom::dll_test::JpegCase* previous = nullptr;
  bool allKnown = true;
  for (const auto& c : reference.jpegCases) {
    // Cases that differ only in the frame share their input.
    if (previous != nullptr && previous->jpeg == c.jpeg && previous->jpegSize == c.jpegSize &&
        previous->nullData == c.nullData) {
      continue;
    }
    previous = &c;
    const std::string line = c.nullData ? "not handed over" : Describe(c.jpeg, c.jpegSize);
    allKnown = allKnown && line.find("unknown format") == std::string::npos;
    std::printf("%s: %s\n", c.name.c_str(), line.c_str());
  }
  return allKnown ? 0 : 1;
}
