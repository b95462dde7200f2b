/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * The window of one frame, from the element's properties. While an
 * application moves the window one property at a time (zoom, then left, then
 * top) it can pass through a window that does not fit the frame; such a frame
 * is zoomed with the window moved inside, never refused.
 */
#ifndef GST_JPEGZOOM_WINDOW_H
#define GST_JPEGZOOM_WINDOW_H

#include <glib.h>

G_BEGIN_DECLS

typedef struct {
  gdouble zoom;
  gint crop_width; /* 0: from zoom */
  gint left, top;
} JpegZoomWindowSettings;

typedef struct {
  gint32 left, top, crop_width;
} JpegZoomWindow;

/* The window for a frame of width x height (width even, both > 0): the width
 * from crop-width, else width / zoom rounded to the nearest pixel, at most
 * the frame's; left rounded down to even; left and top lowered as far as
 * needed for the window to lie inside the frame. */
JpegZoomWindow jpeg_zoom_window_fit(const JpegZoomWindowSettings *settings, gint32 width,
                                    gint32 height);

G_END_DECLS

#endif
