// SPDX-License-Identifier: BSD-3-Clause
// The element's window for a frame, held to the library's own test of a
// window: whatever the properties say, the library accepts it; a window the
// library accepts as asked is left as it is; one it refuses is moved only as
// far as needed (one step less and the library refuses it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

extern "C" {
#include "jpegzoom_window.h"
}
#include "library_output.h"

namespace jpegzoom::testing {
namespace {

int32_t LibraryStatus(const Bytes& frame, int32_t width, int32_t height, int32_t left, int32_t top,
                      int32_t cropWidth) {
  ZoomRequest request;
  std::memset(&request, 0, sizeof request);
  request.size = sizeof request;
  Bytes source = frame;
  request.yuy2Data = source.data();
  request.yuy2Size = static_cast<int64_t>(source.size());
  request.width = width;
  request.height = height;
  request.left = left;
  request.top = top;
  request.cropWidth = cropWidth;
  request.zoomedFrameTarget = ZOOM_FRAME_NONE;
  ZoomResult result;
  std::memset(&result, 0, sizeof result);
  result.size = sizeof result;
  // Length only: the window is checked before anything is zoomed.
  return ZoomYUY2Region(&request, &result) == ZOOM_STATUS_BAD_WINDOW ? ZOOM_STATUS_BAD_WINDOW
                                                                     : ZOOM_STATUS_OK;
}

TEST(WindowFit, IsTheNearestWindowTheLibraryAccepts) {
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    const int32_t width = 2 * std::uniform_int_distribution<int32_t>(1, 40)(random);
    const int32_t height = std::uniform_int_distribution<int32_t>(1, 40)(random);
    JpegZoomWindowSettings settings;
    settings.zoom = std::uniform_real_distribution<double>(1.0, 8.0)(random);
    settings.crop_width =
        random() % 3 == 0 ? 0 : std::uniform_int_distribution<int>(0, 2 * width)(random);
    settings.left = std::uniform_int_distribution<int>(0, 2 * width)(random);
    settings.top = std::uniform_int_distribution<int>(0, 2 * height)(random);
    const JpegZoomWindow window = jpeg_zoom_window_fit(&settings, width, height);
    const Bytes frame = PatternYuy2(width, height, static_cast<uint32_t>(i));
    const auto status = [&](int32_t left, int32_t top) {
      return LibraryStatus(frame, width, height, left, top, window.crop_width);
    };
    SCOPED_TRACE(::testing::Message()
                 << width << " x " << height << ", zoom " << settings.zoom << ", crop-width "
                 << settings.crop_width << ", left " << settings.left << ", top " << settings.top);
    const int32_t cropWidth = settings.crop_width > 0
                                  ? std::min(settings.crop_width, width)
                                  : static_cast<int32_t>(std::floor(width / settings.zoom + 0.5));
    ASSERT_EQ(window.crop_width, cropWidth);
    ASSERT_EQ(status(window.left, window.top), ZOOM_STATUS_OK);
    ASSERT_EQ(window.left % 2, 0);
    ASSERT_LE(window.left, settings.left);
    ASSERT_LE(window.top, settings.top);
    if (status(settings.left, settings.top) == ZOOM_STATUS_OK) {
      EXPECT_EQ(window.left, settings.left & ~1);
      EXPECT_EQ(window.top, settings.top);
    }
    if (window.left + 2 <= (settings.left & ~1)) {
      EXPECT_EQ(status(window.left + 2, window.top), ZOOM_STATUS_BAD_WINDOW);
    }
    if (window.top < settings.top) {
      EXPECT_EQ(status(window.left, window.top + 1), ZOOM_STATUS_BAD_WINDOW);
    }
  }
}

}  // namespace
}  // namespace jpegzoom::testing
