// SPDX-License-Identifier: BSD-3-Clause
// Beside the stand-in FFmpeg DLLs, which know no decoder, ZoomJPEG goes on
// with a black frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "dll_test_support.h"
#include "zoom_api.h"

namespace jpegzoom::dll_test {
namespace {

TEST(DllZoomJpegStandIn, WithoutADecoderEncodesABlackFrame) {
  constexpr int32_t kWidth = 16, kHeight = 8, kCrop = 5;
  Bytes grey(128, 0x80);
  const Bytes input = ZoomYuy2(grey, 0, 8, 8);

  Bytes black(2 * kWidth * kHeight);
  for (std::size_t i = 0; i < black.size(); i += 2) black[i + 1] = 0x80;
  const Bytes expected = ZoomYuy2(black, kCrop, kWidth, kHeight);

  Bytes out(static_cast<std::size_t>(GetMaxJPEGSize(kWidth, kHeight)));
  const int32_t length = ZoomJPEG(input.data(), kCrop, kHeight, static_cast<int32_t>(input.size()),
                                  out.data(), kWidth, kHeight);
  out.resize(static_cast<std::size_t>(std::max(length, 0)));
  EXPECT_TRUE(SameBytes(out, expected));
}

}  // namespace
}  // namespace jpegzoom::dll_test
