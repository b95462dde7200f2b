// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_LIBRARY_OUTPUT_H
#define JPEGZOOM_TESTS_LIBRARY_OUTPUT_H

// Inputs for the tool's tests made through the public API, as a host would.
#include <cstdint>
#include <utility>
#include <vector>

#include "zoom_api.h"

namespace jpegzoom::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes PatternYuy2(int32_t width, int32_t height, uint32_t seed) {
  Bytes frame(2 * static_cast<size_t>(width) * height);
  for (auto& b : frame) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return frame;
}

// The JPEG and the zoomed frame that ZoomYUY2Ex makes of `frame`.
struct Zoomed {
  Bytes jpeg;
  Bytes frame;
};

inline Zoomed ZoomWithLibrary(Bytes frame, int32_t cropWidth, int32_t width, int32_t height) {
  Bytes jpeg(static_cast<size_t>(GetMaxJPEGSize(width, height)));
  const int32_t length = ZoomYUY2Ex(frame.data(), cropWidth, 0, jpeg.data(),
                                    static_cast<int32_t>(jpeg.size()), width, height);
  jpeg.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return {jpeg, frame};
}

inline Bytes LibraryJpeg(int32_t width, int32_t height, uint32_t seed) {
  return ZoomWithLibrary(PatternYuy2(width, height, seed), width, width, height).jpeg;
}

inline Bytes ZoomJpegWithLibrary(const Bytes& input, int32_t cropWidth, int32_t width,
                                 int32_t height) {
  Bytes jpeg(static_cast<size_t>(GetMaxJPEGSize(width, height)));
  const int32_t length =
      ZoomJPEGEx(input.data(), cropWidth, 0, static_cast<int32_t>(input.size()), jpeg.data(),
                 static_cast<int32_t>(jpeg.size()), width, height);
  jpeg.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return jpeg;
}

// A window as the region exports take it.
struct Region {
  int32_t left = 0;
  int32_t top = 0;
  int32_t cropWidth = 0;
};

// The JPEG and zoomed frame that the region exports make with `window`;
// `frame` empty asks for ZoomJPEGRegion on `jpeg`. `status` gets the
// export's status when given (the JPEG is empty on failure).
inline Zoomed ZoomRegionWithLibrary(Bytes frame, const Bytes& jpeg, Region window, int32_t width,
                                    int32_t height, int32_t inputRange = ZOOM_RANGE_FULL,
                                    int32_t* status = nullptr) {
  Bytes out(static_cast<size_t>(GetMaxJPEGSize(width, height)));
  ZoomRequest request{};
  request.size = sizeof request;
  request.width = width;
  request.height = height;
  request.left = window.left;
  request.top = window.top;
  request.cropWidth = window.cropWidth;
  request.inputRange = inputRange;
  request.outJpeg = out.data();
  request.outCapacity = static_cast<int32_t>(out.size());
  ZoomResult result{};
  result.size = sizeof result;
  if (frame.empty()) {
    request.jpegData = jpeg.data();
    request.jpegSize = static_cast<int32_t>(jpeg.size());
    ZoomJPEGRegion(&request, &result);
  } else {
    request.yuy2Data = frame.data();
    request.yuy2Size = static_cast<int64_t>(frame.size());
    ZoomYUY2Region(&request, &result);
  }
  if (status != nullptr) *status = result.status;
  out.resize(result.status >= 0 ? static_cast<size_t>(result.jpegLength) : 0);
  return {out, frame};
}

// The region exports with the window at the top-left corner and the input
// read as limited range.
inline Zoomed ZoomLimitedRangeWithLibrary(Bytes frame, const Bytes& jpeg, int32_t cropWidth,
                                          int32_t width, int32_t height) {
  return ZoomRegionWithLibrary(std::move(frame), jpeg, {0, 0, cropWidth}, width, height, ZOOM_RANGE_LIMITED);
}

inline Bytes Concatenated(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace jpegzoom::testing

#endif
