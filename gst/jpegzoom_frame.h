/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * One frame through the library's region exports: the request is built here,
 * so that the element deals in its properties and GStreamer types.
 */
#ifndef GST_JPEGZOOM_FRAME_H
#define GST_JPEGZOOM_FRAME_H

#include <glib.h>
#include <zoom_api.h>

G_BEGIN_DECLS

typedef struct {
  gint32 width, height;
  /* The window and the options for the next frame. */
  gint32 left, top, crop_width;
  gint32 input_range; /* ZOOM_RANGE_ */
  gint64 max_picture_pixels;
  gint32 max_scans;
  /* Working memory for width x height, owned by the element: the output
   * stream, and a frame without row padding for YUY2 input that has some. */
  guint8 *out;
  gint32 out_capacity;
  guint8 *frame;
} JpegZoomFrameJob;

/* Room for one frame of width x height; FALSE for sizes the library rejects
 * or memory that could not be had. */
gboolean jpeg_zoom_frame_job_init(JpegZoomFrameJob *job, gint32 width, gint32 height);
void jpeg_zoom_frame_job_clear(JpegZoomFrameJob *job);
/* A frame of 2 x width x height bytes for YUY2 input with padded rows. */
guint8 *jpeg_zoom_frame_job_frame(JpegZoomFrameJob *job);

/* The stream goes to job->out. The YUY2 frame is only read. */
ZoomResult jpeg_zoom_frame_yuy2(const JpegZoomFrameJob *job, const guint8 *frame, gsize size);
ZoomResult jpeg_zoom_frame_jpeg(const JpegZoomFrameJob *job, const guint8 *jpeg, gsize size);

/* Names for messages: "ok", "damaged-input", ..., and "yuv420", .... */
const gchar *jpeg_zoom_frame_status_name(gint32 status);
const gchar *jpeg_zoom_frame_layout_name(gint32 layout);

G_END_DECLS

#endif
