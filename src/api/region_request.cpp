// SPDX-License-Identifier: BSD-3-Clause
#include "api/region_request.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "api/argument_contract.h"

namespace jpegzoom {
namespace {

// Takes in a caller's request, checks it and derives the window, frame size and pixel limit from
// it. ReadZoomRequest must come first, as it makes the local copy that the rest works on.
// CheckZoomRequest then tests the frame size before anything else, because the later checks
// compute with width and height, and WindowOf divides by width.
constexpr int64_t kDefaultPictureLimit = int64_t{8192} * 8192;

// Far more than cameras and encoders write (a progressive picture has about
// ten), far fewer than make a bomb.
constexpr int32_t kDefaultScanLimit = 100;

// The request as the first version of the region exports had it: every
// size from there up is accepted.
constexpr std::size_t kFirstRequestSize = offsetof(ZoomRequest, maxScans);
// That request's size as its callers were compiled, on every ABI: its last
// field ended it without padding.
static_assert(kFirstRequestSize == offsetof(ZoomRequest, maxPicturePixels) + sizeof(int64_t));

// Whether aSize bytes at a and bSize bytes at b share a byte,
// measured from the lower start so that no end wraps past the address space.
bool Overlap(const uint8_t* a, int64_t aSize, const uint8_t* b, int64_t bSize) {
  if (a == nullptr || b == nullptr || aSize <= 0 || bSize <= 0) return false;
  const auto start = [](const uint8_t* p) { return reinterpret_cast<std::uintptr_t>(p); };
  if (start(a) <= start(b)) return start(b) - start(a) < static_cast<std::uintptr_t>(aSize);
  return start(a) - start(b) < static_cast<std::uintptr_t>(bSize);
}

// Multiplying by width avoids a rounded division. In a 640 x 480 frame, cropWidth 320 at top 240
// gives 240 x 640 + 320 x 480 = 307200 = 480 x 640, which just fits.
bool WindowInsideFrame(const ZoomRequest& request) {
  const int64_t width = request.width;
  const int64_t height = request.height;
  if (request.left < 0 || request.left >= width || request.top < 0 || request.top >= height) {
    return false;
  }
  // Uses the rounded left edge: left 5 with cropWidth 636 fits a width of 640, as 4 + 636 = 640.
  if (request.cropWidth < 0 || (request.left & ~1) + int64_t{request.cropWidth} > width) {
    return false;
  }
  // The window's height is cropWidth x height / width, kept exact.
  return request.top * width + request.cropWidth * height <= height * width;
}

int32_t CheckSource(const ZoomRequest& request, RegionSource source) {
  if (source == RegionSource::kJpeg) {
    const bool valid =
        request.jpegSize >= 0 && (request.jpegData != nullptr || request.jpegSize == 0);
    return valid ? ZOOM_STATUS_OK : ZOOM_STATUS_BAD_SOURCE;
  }
  const bool valid = request.yuy2Data != nullptr &&
                     request.yuy2Size >= static_cast<int64_t>(FrameBytesOf(request));
  return valid ? ZOOM_STATUS_OK : ZOOM_STATUS_BAD_SOURCE;
}

// Only a separate frame needs a buffer. It must be clear of the source, which is read while the
// frame is written, and of the output, which is written while the frame is read.
int32_t CheckFrameTarget(const ZoomRequest& request, RegionSource source) {
  switch (request.zoomedFrameTarget) {
    case ZOOM_FRAME_IN_PLACE:
    case ZOOM_FRAME_NONE:
      return ZOOM_STATUS_OK;
    case ZOOM_FRAME_SEPARATE:
      break;
    default:
      return ZOOM_STATUS_BAD_FRAME_TARGET;
  }
  const int64_t bytes = static_cast<int64_t>(FrameBytesOf(request));
  if (request.zoomedFrame == nullptr || request.zoomedFrameCapacity < bytes) {
    return ZOOM_STATUS_BAD_FRAME_TARGET;
  }
  const bool overlapsSource =
      source == RegionSource::kJpeg
          ? Overlap(request.zoomedFrame, bytes, request.jpegData, request.jpegSize)
          : Overlap(request.zoomedFrame, bytes, request.yuy2Data, bytes);
  const bool overlapsOutput =
      Overlap(request.zoomedFrame, bytes, request.outJpeg, request.outCapacity);
  return overlapsSource || overlapsOutput ? ZOOM_STATUS_BAD_FRAME_TARGET : ZOOM_STATUS_OK;
}

// The JPEG export has read its source whole before it writes a byte of
// output, so the two may share memory; the frame of the YUY2 export is read
// while the stream is written, and written (or kept) after it.
int32_t CheckOutput(const ZoomRequest& request, RegionSource source) {
  if (request.outCapacity < 0 || (request.outJpeg == nullptr && request.outCapacity > 0)) {
    return ZOOM_STATUS_BAD_OUTPUT;
  }
  const int64_t frameBytes = static_cast<int64_t>(FrameBytesOf(request));
  const bool overlapsFrame =
      source == RegionSource::kYuy2 &&
      Overlap(request.outJpeg, request.outCapacity, request.yuy2Data, frameBytes);
  return overlapsFrame ? ZOOM_STATUS_BAD_OUTPUT : ZOOM_STATUS_OK;
}

}  // namespace

int32_t ReadZoomRequest(const ZoomRequest* caller, ZoomRequest& request) {
  if (caller == nullptr || caller->size < kFirstRequestSize) return ZOOM_STATUS_BAD_REQUEST_SIZE;
  // Fields of later versions: this library can only serve them at their
  // default, 0.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(caller);
  if (caller->size > sizeof(ZoomRequest) &&
      std::any_of(bytes + sizeof(ZoomRequest), bytes + caller->size,
                  [](uint8_t b) { return b != 0; })) {
    return ZOOM_STATUS_UNKNOWN_FIELDS;
  }
  // An earlier caller's request ends before our last fields: they keep
  // their default, 0.
  request = ZoomRequest{};
  std::memcpy(&request, caller, std::min<std::size_t>(caller->size, sizeof(ZoomRequest)));
  return ZOOM_STATUS_OK;
}

int32_t CheckZoomRequest(const ZoomRequest& request, RegionSource source) {
  if (!IsServableSize(request.width, request.height)) return ZOOM_STATUS_BAD_FRAME_SIZE;
  if (const int32_t status = CheckSource(request, source); status != ZOOM_STATUS_OK) {
    return status;
  }
  if (!WindowInsideFrame(request)) return ZOOM_STATUS_BAD_WINDOW;
  if (request.inputRange != ZOOM_RANGE_FULL && request.inputRange != ZOOM_RANGE_LIMITED) {
    return ZOOM_STATUS_BAD_RANGE;
  }
  if (const int32_t status = CheckFrameTarget(request, source); status != ZOOM_STATUS_OK) {
    return status;
  }
  if (const int32_t status = CheckOutput(request, source); status != ZOOM_STATUS_OK) {
    return status;
  }
  if (request.maxPicturePixels < 0) return ZOOM_STATUS_BAD_PICTURE_LIMIT;
  if (request.maxScans < 0) return ZOOM_STATUS_BAD_SCAN_LIMIT;
  return ZOOM_STATUS_OK;
}

ZoomWindow WindowOf(const ZoomRequest& request) {
  // The 64-bit product cannot overflow, and the division rounds down: 333 x 480 / 640 gives 249.
  const int32_t windowHeight = static_cast<int32_t>(static_cast<int64_t>(request.cropWidth) *
                                                    request.height / request.width);
  return {request.left, request.top, request.left + request.cropWidth, request.top + windowHeight};
}

std::size_t FrameBytesOf(const ZoomRequest& request) {
  return 2 * static_cast<std::size_t>(request.width) * request.height;
}

int64_t PictureLimitOf(const ZoomRequest& request) {
  if (request.maxPicturePixels > 0) return request.maxPicturePixels;
  // The larger value wins: a 4000 x 3000 frame allows 96000000 pixels, above the fixed 67108864.
  return std::max(kDefaultPictureLimit, 8 * static_cast<int64_t>(request.width) * request.height);
}

int32_t ScanLimitOf(const ZoomRequest& request) {
  return request.maxScans > 0 ? request.maxScans : kDefaultScanLimit;
}

}  // namespace jpegzoom
