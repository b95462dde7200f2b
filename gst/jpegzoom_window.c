/* SPDX-License-Identifier: BSD-3-Clause */
#include "jpegzoom_window.h"

#include <math.h>

JpegZoomWindow jpeg_zoom_window_fit(const JpegZoomWindowSettings *settings, gint32 width,
                                    gint32 height) {
  JpegZoomWindow window;
  const gdouble from_zoom = floor(width / settings->zoom + 0.5);
  window.crop_width = settings->crop_width > 0 ? MIN(settings->crop_width, width)
                                               : (gint32)CLAMP(from_zoom, 0.0, (gdouble)width);
  /* The library's test: (left & ~1) + crop_width <= width, left < width. */
  const gint32 max_left = (width - MAX(window.crop_width, 1)) & ~1;
  window.left = MIN(settings->left & ~1, max_left);
  /* top x width + crop_width x height <= height x width, top < height. */
  const gint64 max_top = ((gint64)height * width - (gint64)window.crop_width * height) / width;
  window.top = (gint32)MIN((gint64)settings->top, MIN(max_top, (gint64)height - 1));
  return window;
}
