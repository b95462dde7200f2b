// SPDX-License-Identifier: BSD-3-Clause
/*
 * A host program as small as it gets: builds a 320x240 YUY2 frame, zooms into
 * its centre by two, and checks the JPEG it gets back. It starts with a guess
 * at the output's size and grows the buffer once if the library asks for it.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zoom_api.h"

/* Zooms the centre half of the frame into *jpeg (*capacity bytes, grown when
 * too small). Returns the stream length, or 0 when there is no stream. */
static int32_t ZoomCentre(uint8_t* frame, int32_t width, int32_t height, uint8_t** jpeg,
                          int32_t* capacity) {
  ZoomRequest request;
  ZoomResult result;
  memset(&request, 0, sizeof request);
  request.size = sizeof request;
  request.yuy2Data = frame;
  request.yuy2Size = 2 * (int64_t)width * height;
  request.width = width;
  request.height = height;
  request.cropWidth = width / 2;
  request.left = (width - request.cropWidth) / 2;
  request.top = (height - request.cropWidth * height / width) / 2;
  request.inputRange = ZOOM_RANGE_LIMITED; /* camera YUYV */
  request.zoomedFrameTarget = ZOOM_FRAME_NONE; /* keep the frame as it came */

  for (int attempt = 0; attempt < 2; ++attempt) {
    request.outJpeg = *jpeg;
    request.outCapacity = *capacity;
    memset(&result, 0, sizeof result);
    result.size = sizeof result;
    switch (ZoomYUY2Region(&request, &result)) {
      case ZOOM_STATUS_OK:
        return result.jpegLength;
      case ZOOM_STATUS_DAMAGED_INPUT:
      case ZOOM_STATUS_NO_PICTURE:
      case ZOOM_STATUS_PICTURE_SMALLER:
      case ZOOM_STATUS_PICTURE_LARGER:
        /* Only a JPEG source gives these: a stream was written all the same. */
        fprintf(stderr, "host: note %d about the picture\n", (int)result.status);
        return result.jpegLength;
      case ZOOM_STATUS_OUTPUT_TOO_SMALL: {
        /* The same request with this much room succeeds. */
        uint8_t* larger = realloc(*jpeg, (size_t)result.jpegLength);
        if (larger == NULL) return 0;
        *jpeg = larger;
        *capacity = result.jpegLength;
        break;
      }
      case ZOOM_STATUS_NO_MEMORY:
        fprintf(stderr, "host: the library ran out of memory\n");
        return 0;
      case ZOOM_STATUS_PICTURE_TOO_LARGE:
        fprintf(stderr, "host: a %dx%d picture is over the limit\n", (int)result.pictureWidth,
                (int)result.pictureHeight);
        return 0;
      default:
        /* ZOOM_STATUS_BAD_...: a request this program got wrong. */
        fprintf(stderr, "host: request refused with status %d\n", (int)result.status);
        return 0;
    }
  }
  return 0;
}

int main(void) {
  const int32_t width = 320, height = 240;
  const ZoomLibraryInfo* info = GetZoomLibraryInfo();
  printf("7318JPEGZoom %s (%s; %s)\n", info->version, info->simdLevelNames,
         info->ffmpegVersion);

  uint8_t* frame = malloc((size_t)2 * width * height);
  if (frame == NULL) return 1;
  /* A diagonal luma ramp over neutral chroma, in limited range. */
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* sample = frame + 2 * ((size_t)y * width + x);
      sample[0] = (uint8_t)(16 + (x + y) % 220);
      sample[1] = 0x80;
    }
  }

  int32_t capacity = 4096; /* a guess; the library says when it is short */
  uint8_t* jpeg = malloc((size_t)capacity);
  if (jpeg == NULL) return 1;
  const int32_t length = ZoomCentre(frame, width, height, &jpeg, &capacity);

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
