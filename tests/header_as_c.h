// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_HEADER_AS_C_H
#define JPEGZOOM_TESTS_HEADER_AS_C_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ZoomYUY2 by 2, called from a C translation unit. */
int JpegzoomCallFromC(uint8_t* frame, uint8_t* out, int32_t width, int32_t height);

/* ZoomYUY2Region of the same corner window, from C; returns the status. */
int32_t JpegzoomRegionFromC(uint8_t* frame, uint8_t* out, int32_t capacity, int32_t width,
                            int32_t height, int32_t* length);

#ifdef __cplusplus
}
#endif

#endif
