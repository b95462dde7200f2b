// SPDX-License-Identifier: BSD-3-Clause
// FFmpeg's allocations failing inside a ZoomJPEG call (av_max_alloc caps
// every allocation of FFmpeg's allocator): the call returns 0, not a black or
// partial picture, wherever FFmpeg reports the failure.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/defs.h>
#include <libavutil/mem.h>
}

#include "jpeg_test_support.h"
#include "whole_decode_pipeline.h"

namespace jpegzoom {
namespace {

using namespace jpegzoom::testing;

struct Input {
  std::string name;
  Bytes jpeg;
  int32_t width, height;
};

std::vector<Input> Inputs() {
  JpegOptions progressive;
  progressive.progressive = true;
  return {{"Yuv420_64x48", EncodeJpeg(SmoothPicture(64, 48), JpegOptions{}), 64, 48},
          {"Yuv420_640x480", EncodeJpeg(SmoothPicture(640, 480), JpegOptions{}), 640, 480},
          {"Progressive420_640x480", EncodeJpeg(SmoothPicture(640, 480), progressive), 640, 480}};
}

// Every limit, from one below the smallest set-up allocation to one above the
// largest of the decoder's own buffers (a progressive picture's coefficients,
// two bytes a sample), in steps of 5 percent.
std::vector<size_t> Limits() {
  std::vector<size_t> limits;
  for (size_t limit = 64; limit < 4 * 640 * 480; limit += limit / 20) limits.push_back(limit);
  return limits;
}

Bytes ZoomWithAllocationLimit(const Input& in, int32_t cropWidth, size_t limit) {
  av_max_alloc(limit);
  Bytes out = ZoomJpegByExport(in.jpeg.data(), static_cast<int32_t>(in.jpeg.size()), cropWidth,
                               in.width, in.height);
  av_max_alloc(INT_MAX);
  return out;
}

TEST(DecoderOutOfMemory, GivesTheWholeResultOrNothing) {
  int32_t failedCalls = 0;
  for (const Input& in : Inputs()) {
    SCOPED_TRACE(in.name);
    const int32_t cropWidth = in.width / 2;
    const Bytes expected = ZoomJpegByWholeDecode(
        in.jpeg.data(), static_cast<int32_t>(in.jpeg.size()), cropWidth, in.width, in.height);
    ASSERT_FALSE(expected.empty());
    // FFmpeg's decoder takes a failure to obtain its own copy of the packet
    // (its size plus padding) for the end of the data and reports no
    // picture: below that, a black picture is what FFmpeg makes of it.
    const size_t packetCopy = in.jpeg.size() - 2 + AV_INPUT_BUFFER_PADDING_SIZE;
    int32_t nothing = 0, whole = 0;
    for (const size_t limit : Limits()) {
      const Bytes out = ZoomWithAllocationLimit(in, cropWidth, limit);
      if (limit < packetCopy) continue;
      EXPECT_TRUE(out.empty() || out == expected) << "limit " << limit;
      nothing += out.empty();
      whole += out == expected;
    }
    EXPECT_GT(whole, 0);
    failedCalls += nothing;
  }
  // The picture is the library's memory (its failure is the allocation
  // failure test's); the decoder's own buffers, such as a progressive
  // picture's coefficients, fail at some limits.
  EXPECT_GT(failedCalls, 0);
}

}  // namespace
}  // namespace jpegzoom
