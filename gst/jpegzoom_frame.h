/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * One frame through the library: the only part of the element that calls
 * zoom_api.h, so that the element itself deals in GStreamer types alone.
 */
#ifndef GST_JPEGZOOM_FRAME_H
#define GST_JPEGZOOM_FRAME_H

#include <glib.h>
#include <stdint.h>

G_BEGIN_DECLS

typedef enum {
  JPEGZOOM_FRAME_OK,
  JPEGZOOM_FRAME_FAILED, /* the library wrote no stream */
} JpegZoomFrameStatus;

typedef struct {
  gint32 width, height;
  gint32 crop_width;
  /* Working memory sized for width x height, owned by the element. */
  guint8 *frame; /* 2 x width x height bytes, for YUY2 input */
  guint8 *out;
  gint32 out_capacity;
} JpegZoomFrameJob;

typedef struct {
  JpegZoomFrameStatus status;
  gint32 length; /* bytes of JPEG at job->out */
} JpegZoomFrameResult;

/* Room for one frame of width x height; FALSE for sizes the library rejects. */
gboolean jpeg_zoom_frame_job_init(JpegZoomFrameJob *job, gint32 width, gint32 height,
                                  gboolean needs_frame);
void jpeg_zoom_frame_job_clear(JpegZoomFrameJob *job);

/* The YUY2 frame must already be in job->frame; it is zoomed there. */
JpegZoomFrameResult jpeg_zoom_frame_yuy2(JpegZoomFrameJob *job);
JpegZoomFrameResult jpeg_zoom_frame_jpeg(JpegZoomFrameJob *job, const guint8 *jpeg, gsize size);

const gchar *jpeg_zoom_frame_status_name(JpegZoomFrameStatus status);

G_END_DECLS

#endif
