/* Compiled as C: the public header must be usable from a C host. */
#include "zoom_api.h"

#include "header_as_c.h"

int JpegzoomCallFromC(uint8_t* frame, uint8_t* out, int32_t width, int32_t height) {
  int32_t (*zoom)(uint8_t*, int32_t, int32_t, uint8_t*, int32_t, int32_t) = ZoomYUY2;
  return zoom(frame, width / 2, 0, out, width, height);
}
