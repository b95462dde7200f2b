// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_API_REGION_PIPELINE_H
#define JPEGZOOM_API_REGION_PIPELINE_H

#include "api/region_request.h"
#include "zoom_api.h"

namespace jpegzoom {

// Runs a checked request (CheckZoomRequest gave ZOOM_STATUS_OK) and fills
// every field of `result` but size.
void RunZoomRequest(const ZoomRequest& request, RegionSource source, ZoomResult& result);

}  // namespace jpegzoom

#endif
