// SPDX-License-Identifier: BSD-3-Clause
/* Compiled as C: the public header must be usable from a C host. */
#include "zoom_api.h"

#include "header_as_c.h"

int JpegzoomCallFromC(uint8_t* frame, uint8_t* out, int32_t width, int32_t height) {
  int32_t (*zoom)(uint8_t*, int32_t, int32_t, uint8_t*, int32_t, int32_t) = ZoomYUY2;
  return zoom(frame, width / 2, 0, out, width, height);
}

int32_t JpegzoomRegionFromC(uint8_t* frame, uint8_t* out, int32_t capacity, int32_t width,
                            int32_t height, int32_t* length) {
  /* Designated initialisers leave every other field 0, the default. */
  const ZoomRequest request = {.size = sizeof(ZoomRequest),
                               .yuy2Data = frame,
                               .yuy2Size = 2 * (int64_t)width * height,
                               .width = width,
                               .height = height,
                               .cropWidth = width / 2,
                               .outJpeg = out,
                               .outCapacity = capacity};
  ZoomResult result = {.size = sizeof(ZoomResult)};
  const int32_t status = ZoomYUY2Region(&request, &result);
  *length = result.jpegLength;
  return status;
}
