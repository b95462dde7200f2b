/*
 * A host program as small as it gets: builds a 320x240 YUY2 frame, zooms its
 * top-left half to the full frame, and checks the JPEG it gets back.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "zoom_api.h"

int main(void) {
  const int32_t width = 320, height = 240;
  uint8_t* frame = malloc((size_t)2 * width * height);
  if (frame == NULL) return 1;
  /* A diagonal luma ramp over neutral chroma. */
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* sample = frame + 2 * ((size_t)y * width + x);
      sample[0] = (uint8_t)((x + y) & 0xFF);
      sample[1] = 0x80;
    }
  }

  const int64_t capacity = GetMaxJPEGSize(width, height);
  if (capacity <= 0 || capacity > INT32_MAX) {
    fprintf(stderr, "host: %dx%d is not a size the library supports\n", width, height);
    return 1;
  }
  uint8_t* jpeg = malloc((size_t)capacity);
  if (jpeg == NULL) return 1;
  const int32_t length =
      ZoomYUY2Ex(frame, width / 2, height / 2, jpeg, (int32_t)capacity, width, height);

  const int whole = length >= 4 && jpeg[0] == 0xFF && jpeg[1] == 0xD8 &&
                    jpeg[length - 2] == 0xFF && jpeg[length - 1] == 0xD9;
  if (!whole) {
    fprintf(stderr, "host: no complete JPEG (length %d)\n", (int)length);
    return 1;
  }
  printf("JPEG of %d bytes\n", (int)length);
  free(jpeg);
  free(frame);
  return 0;
}
