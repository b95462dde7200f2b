// SPDX-License-Identifier: BSD-3-Clause
#include <cstring>

#include "api/region_pipeline.h"
#include "api/region_request.h"
#include "zoom_api.h"

namespace {

// Serves both region exports: reads the request into a local copy, checks it, runs it and writes
// the result back. Each step runs only if the one before gave ZOOM_STATUS_OK. Once the result's
// size is accepted, the caller's struct is filled on failure too.
int32_t ZoomRegion(const ZoomRequest* callerRequest, ZoomResult* callerResult,
                   jpegzoom::RegionSource source) {
  if (callerResult == nullptr || callerResult->size < sizeof(ZoomResult)) {
    return ZOOM_STATUS_BAD_RESULT_SIZE;
  }
  ZoomResult result{};
  ZoomRequest request{};
  result.status = jpegzoom::ReadZoomRequest(callerRequest, request);
  if (result.status == ZOOM_STATUS_OK) {
    result.status = jpegzoom::CheckZoomRequest(request, source);
  }
  if (result.status == ZOOM_STATUS_OK) jpegzoom::RunZoomRequest(request, source, result);
  // Bytes a later version's result has past ours read as 0, "not known".
  const uint32_t callerSize = callerResult->size;
  // This clears the size field as well, so callerSize is read beforehand and put back through
  // result.size.
  std::memset(callerResult, 0, callerSize);
  result.size = callerSize;
  std::memcpy(callerResult, &result, sizeof(ZoomResult));
  return result.status;
}

}  // namespace

extern "C" ZOOM_API int32_t ZoomJPEGRegion(const ZoomRequest* request, ZoomResult* result) {
  return ZoomRegion(request, result, jpegzoom::RegionSource::kJpeg);
}

extern "C" ZOOM_API int32_t ZoomYUY2Region(const ZoomRequest* request, ZoomResult* result) {
  return ZoomRegion(request, result, jpegzoom::RegionSource::kYuy2);
}
