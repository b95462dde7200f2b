// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_YUY2_FAST_H
#define JPEGZOOM_ZOOM_ZOOM_YUY2_FAST_H

#include <cstdint>

#include "support/cpu_features.h"
#include "support/status.h"
#include "zoom/zoom_window.h"

namespace jpegzoom {

// The same bytes as ZoomYuy2InPlace, faster: column weights and offsets are
// computed once per call, rows run through the row kernel of `level` (which
// the CPU must support), or, for steps that are multiples of 1/16, the exact
// integer blends of zoom_dyadic_rows.h. The zoom is written into `target`,
// which is either `frame` itself or a frame of the same size that does not
// overlap it (`frame` is then only read); in place, the frame is rewritten
// without a scratch frame, in an order where each row reads only rows not yet
// rewritten (for windows within the frame's limits; others fall back to a copy
// of the frame). kNoMemory when working memory cannot be obtained; the frame
// is then left as it was.
Status ZoomYuy2AtLevel(const uint8_t* frame, uint8_t* target, int32_t width, int32_t height,
                       ZoomWindow window, SimdLevel level);

// The same with the row kernel of `level`, which the CPU must support.
Status ZoomYuy2InPlaceAtLevel(uint8_t* frame, int32_t width, int32_t height, ZoomWindow window,
                              SimdLevel level);

}  // namespace jpegzoom

#endif
