// SPDX-License-Identifier: BSD-3-Clause
#include "api/region_pipeline.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "api/expand_limited_range.h"
#include "api/zoom_source_area.h"
#include "decode/decode_jpeg_to_yuy2.h"
#include "jpegenc/stream_bound.h"
#include "jpegenc/yuy2_jpeg_encoder.h"
#include "support/cpu_features.h"
#include "support/heap_buffer.h"
#include "support/status.h"
#include "zoom/zoom_yuy2_fast.h"

namespace jpegzoom {
namespace {

// What the request came to in the export's terms: a ZOOM_STATUS_ value and
// the stream's length (with ZOOM_STATUS_OUTPUT_TOO_SMALL, the length a retry
// needs). Only this file turns the steps' Status into it.
struct Stream {
  int32_t status;
  int32_t length;
};

// A step's failure as the request's status. Every stream fits the bound, so
// a step gives kDoesNotFit only where the bound is beyond what a capacity
// can hold, and there no retry could do better.
Stream Failed(Status status) {
  return {status == Status::kNoMemory ? ZOOM_STATUS_NO_MEMORY : ZOOM_STATUS_OUTPUT_TOO_SMALL, 0};
}

// Encodes into outJpeg when the bound says any stream fits; otherwise into a
// buffer of its own first, so that a stream that does not fit still tells
// its length and leaves outJpeg alone.
Stream EncodeFitting(const uint8_t* frame, const ZoomRequest& request, SimdLevel level) {
  const int64_t bound = MaxStreamBytes(request.width, request.height);
  if (request.outCapacity >= bound) {
    const Result<int32_t> stream = EncodeYuy2ToJpeg(frame, request.width, request.height,
                                                    request.outJpeg, request.outCapacity, level);
    return stream.ok() ? Stream{ZOOM_STATUS_OK, stream.value} : Failed(stream.status);
  }
  HeapBuffer own(static_cast<std::size_t>(std::min<int64_t>(bound, INT32_MAX)));
  if (!own.ok()) return Failed(Status::kNoMemory);
  const Result<int32_t> stream = EncodeYuy2ToJpeg(frame, request.width, request.height,
                                                  own.data(), static_cast<int32_t>(own.size()),
                                                  level);
  if (!stream.ok()) return Failed(stream.status);
  if (stream.value > request.outCapacity) return {ZOOM_STATUS_OUTPUT_TOO_SMALL, stream.value};
  std::memcpy(request.outJpeg, own.data(), static_cast<std::size_t>(stream.value));
  return {ZOOM_STATUS_OK, stream.value};
}

// The zoom of `source` into `target` (the same frame, or one the call may
// overwrite), the range expansion and the encoding.
Stream ZoomAndEncode(const uint8_t* source, uint8_t* target, const ZoomRequest& request) {
  const SimdLevel level = DetectSimdLevel();
  const Status zoomed =
      ZoomYuy2AtLevel(source, target, request.width, request.height, WindowOf(request), level);
  if (zoomed != Status::kOk) return Failed(zoomed);
  if (request.inputRange == ZOOM_RANGE_LIMITED) {
    ExpandLimitedRange(target, 2 * static_cast<std::size_t>(request.width) * request.height);
  }
  return EncodeFitting(target, request, level);
}

Stream RunYuy2(const ZoomRequest& request) {
  if (request.zoomedFrameTarget == ZOOM_FRAME_SEPARATE) {
    return ZoomAndEncode(request.yuy2Data, request.zoomedFrame, request);
  }
  // Any stream fits: the caller's frame can be zoomed where it is.
  if (request.zoomedFrameTarget == ZOOM_FRAME_IN_PLACE &&
      request.outCapacity >= MaxStreamBytes(request.width, request.height)) {
    return ZoomAndEncode(request.yuy2Data, request.yuy2Data, request);
  }
  // Here the zoom writes to a frame of its own, so the caller's frame is still whole if the stream
  // turns out not to fit. An in-place request gets the zoomed frame copied back only on success.
  HeapBuffer working(FrameBytesOf(request));
  if (!working.ok()) return {ZOOM_STATUS_NO_MEMORY, 0};
  const Stream stream = ZoomAndEncode(request.yuy2Data, working.data(), request);
  if (stream.status == ZOOM_STATUS_OK && request.zoomedFrameTarget == ZOOM_FRAME_IN_PLACE) {
    std::memcpy(request.yuy2Data, working.data(), working.size());
  }
  return stream;
}

// The first match wins, so a picture that is wider but lower than the frame counts as larger: 1920
// x 720 against 1280 x 1080 gives ZOOM_STATUS_PICTURE_LARGER. These statuses accompany a finished
// stream.
int32_t LayoutStatus(const DecodeReport& report, const ZoomRequest& request) {
  if (report.outcome == DecodeOutcome::kNoPicture) return ZOOM_STATUS_NO_PICTURE;
  if (report.damaged) return ZOOM_STATUS_DAMAGED_INPUT;
  if (report.width > request.width || report.height > request.height) {
    return ZOOM_STATUS_PICTURE_LARGER;
  }
  if (report.width < request.width || report.height < request.height) {
    return ZOOM_STATUS_PICTURE_SMALLER;
  }
  return ZOOM_STATUS_OK;
}

int32_t PublicLayout(DecodedLayout layout) {
  switch (layout) {
    case DecodedLayout::kNone:
      return ZOOM_LAYOUT_NONE;
    case DecodedLayout::kYuv420:
      return ZOOM_LAYOUT_YUV420;
    case DecodedLayout::kYuv422:
      return ZOOM_LAYOUT_YUV422;
    case DecodedLayout::kGrey:
      return ZOOM_LAYOUT_GREY;
    case DecodedLayout::kYuv444:
      return ZOOM_LAYOUT_YUV444;
    case DecodedLayout::kOther:
      break;
  }
  return ZOOM_LAYOUT_OTHER;
}

Stream RunJpeg(const ZoomRequest& request, ZoomResult& result) {
  // One block for the decoder's input copy and, unless the caller's frame
  // takes its place, the working frame: a call's largest block decides how
  // much freed memory the heap keeps for the next call.
  const bool ownFrame = request.zoomedFrameTarget != ZOOM_FRAME_SEPARATE;
  const std::size_t frameBytes = ownFrame ? FrameBytesOf(request) : 0;
  HeapBuffer working(frameBytes + DecodeInputBytes(request.jpegSize));
  if (!working.ok()) return {ZOOM_STATUS_NO_MEMORY, 0};
  uint8_t* frame = ownFrame ? working.data() : request.zoomedFrame;
  DecodeLimits limits;
  limits.maxPicturePixels = PictureLimitOf(request);
  limits.maxScans = ScanLimitOf(request);
  limits.reportDamage = true;
  const DecodeReport report = DecodeJpegToYuy2Checked(
      request.jpegData, request.jpegSize,
      ZoomSourceArea(frame, WindowOf(request), request.width, request.height), limits,
      working.data() + frameBytes);
  result.pictureWidth = report.width;
  result.pictureHeight = report.height;
  result.pictureLayout = PublicLayout(report.layout);
  if (report.outcome == DecodeOutcome::kTooLarge) return {ZOOM_STATUS_PICTURE_TOO_LARGE, 0};
  if (report.outcome == DecodeOutcome::kTooManyScans) return {ZOOM_STATUS_TOO_MANY_SCANS, 0};
  if (report.outcome == DecodeOutcome::kNoMemory) return {ZOOM_STATUS_NO_MEMORY, 0};
  const Stream stream = ZoomAndEncode(frame, frame, request);
  if (stream.status != ZOOM_STATUS_OK) return stream;
  return {LayoutStatus(report, request), stream.length};
}

}  // namespace

void RunZoomRequest(const ZoomRequest& request, RegionSource source, ZoomResult& result) {
  const ZoomWindow window = WindowOf(request);
  // Reports the left edge rounded down to an even column, because two YUY2 pixels share one chroma
  // pair: 7 becomes 6.
  result.windowLeft = window.left & ~1;
  result.windowTop = window.top;
  result.windowWidth = request.cropWidth;
  Stream stream{};
  if (source == RegionSource::kJpeg) {
    stream = RunJpeg(request, result);
  } else {
    result.pictureWidth = request.width;
    result.pictureHeight = request.height;
    result.pictureLayout = ZOOM_LAYOUT_YUY2;
    stream = RunYuy2(request);
  }
  result.status = stream.status;
  result.jpegLength = stream.length;
}

}  // namespace jpegzoom
