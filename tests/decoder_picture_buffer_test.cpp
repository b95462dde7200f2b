// SPDX-License-Identifier: BSD-3-Clause
#include "decode/decoder_picture_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "decode/jpeg_frame_size.h"
#include "decode/limit_jpeg_rows.h"
#include "ffmpeg_reference_decoder.h"
#include "jpeg_test_support.h"

namespace jpegzoom {
namespace {

using testing::Bytes;
using testing::JpegOptions;

// A decode through GetDecoderPicture; `use` sees the picture.
bool DecodeInto(const Bytes& jpeg, DecoderPictureMemory& memory,
                const std::function<void(const AVFrame&)>& use) {
  return testing::DecodeWithFfmpeg(jpeg, use, nullptr, [&](AVCodecContext* context) {
    context->opaque = &memory;
    context->get_buffer2 = GetDecoderPicture;
  });
}

// The planes' visible samples, row by row.
std::vector<Bytes> Planes(const AVFrame& frame) {
  std::vector<Bytes> planes;
  for (int p = 0; p < 3 && frame.data[p] != nullptr; ++p) {
    const int shift = p == 0 ? 0 : 1;
    const bool halvedAcross = frame.format != AV_PIX_FMT_YUVJ444P;
    const bool halvedDown = frame.format == AV_PIX_FMT_YUVJ420P;
    const int width = halvedAcross && p > 0 ? (frame.width + 1) >> shift : frame.width;
    const int height = halvedDown && p > 0 ? (frame.height + 1) >> shift : frame.height;
    Bytes plane;
    for (int r = 0; r < height; ++r) {
      const uint8_t* row = frame.data[p] + r * frame.linesize[p];
      plane.insert(plane.end(), row, row + width);
    }
    planes.push_back(plane);
  }
  return planes;
}

struct RoomCase {
  std::string name;
  JpegOptions options;
  int32_t width, height;
  int32_t rows;  // decoded, the rest cut off as a zoom's decode cuts it
};

JpegOptions Sampled(int h, int v) {
  JpegOptions options;
  options.lumaH = h;
  options.lumaV = v;
  return options;
}

// The room the frame header sizes before decoding must hold the picture the
// decoder really lays out, or the picture takes a block of its own, and the
// picture laid out there must be the one the decoder's own pool gives.
TEST(DecoderPictureBuffer, PictureFitsTheRoomItsHeaderSizes) {
  JpegOptions grey;
  grey.colour = testing::JpegColour::kGrey;
  const RoomCase cases[] = {
      {"Yuv420", Sampled(2, 2), 640, 480, 480},     {"Yuv422", Sampled(2, 1), 640, 480, 480},
      {"Yuv444", Sampled(1, 1), 96, 64, 64},        {"Grey", grey, 160, 96, 96},
      {"Yuv420OddSize", Sampled(2, 2), 37, 21, 21}, {"Yuv422OddSize", Sampled(2, 1), 45, 27, 27},
      {"Yuv420TopRows", Sampled(2, 2), 640, 480, 200},
      {"Yuv422TopRows", Sampled(2, 1), 320, 240, 97},
  };
  for (const RoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes jpeg = testing::EncodeJpeg(testing::SmoothPicture(c.width, c.height), c.options);
    if (c.rows < c.height) {
      ASSERT_TRUE(LimitJpegToRows(jpeg.data(), static_cast<int32_t>(jpeg.size()), c.width,
                                  c.rows));
    }
    JpegFrameSize header{};
    ASSERT_TRUE(ReadJpegFrameSize(jpeg.data(), static_cast<int32_t>(jpeg.size()), header));
    Bytes room(PictureRoomBytes(header, c.width, c.rows));
    ASSERT_GT(room.size(), 0u);

    DecoderPictureMemory memory;
    memory.room = {room.data(), room.size()};
    std::vector<Bytes> planes;
    ASSERT_TRUE(DecodeInto(jpeg, memory, [&](const AVFrame& frame) {
      EXPECT_GE(frame.data[0], room.data());
      EXPECT_LT(frame.data[0], room.data() + room.size());
      planes = Planes(frame);
    }));
    EXPECT_TRUE(memory.taken);
    EXPECT_FALSE(memory.block.ok());

    std::vector<Bytes> expected;
    ASSERT_TRUE(testing::DecodeWithFfmpeg(jpeg, [&](const AVFrame& frame) {
      expected = Planes(frame);
    }));
    EXPECT_EQ(planes, expected);
  }
}

// Without room the picture takes a block of its own, and still the same one.
TEST(DecoderPictureBuffer, WithoutRoomThePictureHasABlockOfItsOwn) {
  const Bytes jpeg = testing::EncodeJpeg(testing::SmoothPicture(64, 48), Sampled(2, 2));
  DecoderPictureMemory memory;
  std::vector<Bytes> planes;
  ASSERT_TRUE(DecodeInto(jpeg, memory, [&](const AVFrame& frame) { planes = Planes(frame); }));
  EXPECT_TRUE(memory.block.ok());
  std::vector<Bytes> expected;
  ASSERT_TRUE(testing::DecodeWithFfmpeg(jpeg, [&](const AVFrame& frame) {
    expected = Planes(frame);
  }));
  EXPECT_EQ(planes, expected);
}

}  // namespace
}  // namespace jpegzoom
