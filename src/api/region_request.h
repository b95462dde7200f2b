// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_API_REGION_REQUEST_H
#define JPEGZOOM_API_REGION_REQUEST_H

#include <cstddef>
#include <cstdint>

#include "zoom/zoom_window.h"
#include "zoom_api.h"

namespace jpegzoom {

enum class RegionSource { kJpeg, kYuy2 };

// Copies the caller's request, whatever size it was compiled with, into
// `request`: ZOOM_STATUS_OK, or the status that refuses its size.
int32_t ReadZoomRequest(const ZoomRequest* caller, ZoomRequest& request);

// ZOOM_STATUS_OK when every field is one the export can serve, or the status
// of the first that is not.
int32_t CheckZoomRequest(const ZoomRequest& request, RegionSource source);

// The window as the zoom takes it (left still as given: the zoom rounds it).
ZoomWindow WindowOf(const ZoomRequest& request);

// maxPicturePixels, or its default when 0.
int64_t PictureLimitOf(const ZoomRequest& request);

// maxScans, or its default when 0.
int32_t ScanLimitOf(const ZoomRequest& request);

// The bytes of a YUY2 frame of the request's size.
std::size_t FrameBytesOf(const ZoomRequest& request);

}  // namespace jpegzoom

#endif
