/* Compiled as C: the public header must be usable from a C host. */
#include "zoom_api.h"

#include <string.h>

#include "header_as_c.h"

int JpegzoomCallFromC(uint8_t* frame, uint8_t* out, int32_t width, int32_t height) {
  int32_t (*zoom)(uint8_t*, int32_t, int32_t, uint8_t*, int32_t, int32_t) = ZoomYUY2;
  return zoom(frame, width / 2, 0, out, width, height);
}

int32_t JpegzoomRegionFromC(uint8_t* frame, uint8_t* out, int32_t capacity, int32_t width,
                            int32_t height, int32_t* length) {
  ZoomRequest request;
  ZoomResult result;
  memset(&request, 0, sizeof request);
  request.size = sizeof request;
  request.yuy2Data = frame;
  request.yuy2Size = 2 * (int64_t)width * height;
  request.width = width;
  request.height = height;
  request.cropWidth = width / 2;
  request.outJpeg = out;
  request.outCapacity = capacity;
  memset(&result, 0, sizeof result);
  result.size = sizeof result;
  const int32_t status = ZoomYUY2Region(&request, &result);
  *length = result.jpegLength;
  return status;
}
