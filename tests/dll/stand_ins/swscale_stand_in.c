// SPDX-License-Identifier: BSD-3-Clause
/* Stand-in for swscale-6.dll in the DLL tests: no conversion can be set up. */
#include <errno.h>
#include <stddef.h>

#include <libavutil/error.h>
#include <libswscale/swscale.h>

// Supplies the five libswscale functions so that each call fails or does nothing. The functions
// that return a pointer give NULL, those that return a status give AVERROR(ENOSYS), and the casts
// to void only mark the arguments as unused. No caller's buffer is written, so the destination
// planes keep their contents.
struct SwsContext* sws_getContext(int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW,
                                  int dstH, enum AVPixelFormat dstFormat, int flags,
                                  SwsFilter* srcFilter, SwsFilter* dstFilter,
                                  const double* param) {
  (void)srcW, (void)srcH, (void)srcFormat, (void)dstW, (void)dstH, (void)dstFormat;
  (void)flags, (void)srcFilter, (void)dstFilter, (void)param;
  return NULL;
}

int sws_scale(struct SwsContext* c, const uint8_t* const srcSlice[], const int srcStride[],
              int srcSliceY, int srcSliceH, uint8_t* const dst[], const int dstStride[]) {
  (void)c, (void)srcSlice, (void)srcStride, (void)srcSliceY, (void)srcSliceH, (void)dst;
  (void)dstStride;
  // Negative, whereas a successful call returns the height of the slice written.
  return AVERROR(ENOSYS);
}

// There is nothing to release, as sws_getContext hands out no context.
void sws_freeContext(struct SwsContext* swsContext) { (void)swsContext; }

int sws_setColorspaceDetails(struct SwsContext* c, const int inv_table[4], int srcRange,
                             const int table[4], int dstRange, int brightness, int contrast,
                             int saturation) {
  (void)c, (void)inv_table, (void)srcRange, (void)table, (void)dstRange;
  (void)brightness, (void)contrast, (void)saturation;
  return AVERROR(ENOSYS);
}

const int* sws_getCoefficients(int colorspace) {
  (void)colorspace;
  return NULL;
}
