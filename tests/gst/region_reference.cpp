// SPDX-License-Identifier: BSD-3-Clause
#include "region_reference.h"

#include <cstring>

namespace jpegzoom::testing {
namespace {

// Produces reference output by calling the region exports directly. Both public functions take the
// same path: RequestFor fills the shared fields and sizes the output buffer, the caller adds its
// own input, EmptyResult prepares the result, and Finish cuts the buffer to the JPEG's length. The
// request holds a raw pointer into the caller's vector, so that vector must not be resized until
// the export has returned.
ZoomRequest RequestFor(const Window& window, int32_t width, int32_t height,
                       std::vector<uint8_t>& out) {
  ZoomRequest request;
  // Clears every field, so those a caller does not set, such as the pointer for the other kind of
  // input, stay null or 0.
  std::memset(&request, 0, sizeof request);
  request.size = sizeof request;
  request.width = width;
  request.height = height;
  request.left = window.left;
  request.top = window.top;
  request.cropWidth = window.cropWidth;
  request.inputRange = window.inputRange;
  request.zoomedFrameTarget = ZOOM_FRAME_NONE;
  out.resize(static_cast<size_t>(GetMaxJPEGSize(width, height)));
  request.outJpeg = out.data();
  request.outCapacity = static_cast<int32_t>(out.size());
  return request;
}

RegionOutput Finish(int32_t status, const ZoomResult& result, std::vector<uint8_t> out) {
  // jpegLength is used only when the status is not negative; a failed call gives an empty JPEG.
  out.resize(status >= 0 ? static_cast<size_t>(result.jpegLength) : 0);
  return {status, out};
}

ZoomResult EmptyResult() {
  ZoomResult result;
  std::memset(&result, 0, sizeof result);
  result.size = sizeof result;
  return result;
}

}  // namespace

RegionOutput RegionZoomYuy2(const std::vector<uint8_t>& frame, const Window& window, int32_t width,
                            int32_t height) {
  std::vector<uint8_t> out;
  ZoomRequest request = RequestFor(window, width, height, out);
  // The request points at this local copy, so the caller's frame stays unchanged whatever the
  // export does with it.
  std::vector<uint8_t> source = frame;
  request.yuy2Data = source.data();
  request.yuy2Size = static_cast<int64_t>(source.size());
  ZoomResult result = EmptyResult();
  const int32_t status = ZoomYUY2Region(&request, &result);
  return Finish(status, result, out);
}

RegionOutput RegionZoomJpeg(const std::vector<uint8_t>& jpeg, const Window& window, int32_t width,
                            int32_t height, int64_t maxPicturePixels, int32_t maxScans) {
  std::vector<uint8_t> out;
  ZoomRequest request = RequestFor(window, width, height, out);
  request.jpegData = jpeg.data();
  request.jpegSize = static_cast<int32_t>(jpeg.size());
  request.maxPicturePixels = maxPicturePixels;
  request.maxScans = maxScans;
  ZoomResult result = EmptyResult();
  const int32_t status = ZoomJPEGRegion(&request, &result);
  return Finish(status, result, out);
}

}  // namespace jpegzoom::testing
