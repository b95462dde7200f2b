/* SPDX-License-Identifier: BSD-3-Clause */
#include "jpegzoom_frame.h"

#include <zoom_api.h>

gboolean jpeg_zoom_frame_job_init(JpegZoomFrameJob *job, gint32 width, gint32 height,
                                  gboolean needs_frame) {
  jpeg_zoom_frame_job_clear(job);
  const gint64 capacity = GetMaxJPEGSize(width, height);
  if (capacity <= 0 || capacity > G_MAXINT32) return FALSE;
  job->out = g_try_malloc((gsize)capacity);
  job->frame = needs_frame ? g_try_malloc((gsize)2 * width * height) : NULL;
  if (job->out == NULL || (needs_frame && job->frame == NULL)) {
    jpeg_zoom_frame_job_clear(job);
    return FALSE;
  }
  job->width = width;
  job->height = height;
  job->out_capacity = (gint32)capacity;
  return TRUE;
}

void jpeg_zoom_frame_job_clear(JpegZoomFrameJob *job) {
  g_clear_pointer(&job->frame, g_free);
  g_clear_pointer(&job->out, g_free);
  job->out_capacity = 0;
}

static JpegZoomFrameResult result_of_length(gint32 length) {
  JpegZoomFrameResult result = {length > 0 ? JPEGZOOM_FRAME_OK : JPEGZOOM_FRAME_FAILED, length};
  return result;
}

JpegZoomFrameResult jpeg_zoom_frame_yuy2(JpegZoomFrameJob *job) {
  return result_of_length(ZoomYUY2Ex(job->frame, job->crop_width, job->crop_width, job->out,
                                     job->out_capacity, job->width, job->height));
}

JpegZoomFrameResult jpeg_zoom_frame_jpeg(JpegZoomFrameJob *job, const guint8 *jpeg, gsize size) {
  if (size > G_MAXINT32) return result_of_length(0);
  return result_of_length(ZoomJPEGEx(jpeg, job->crop_width, job->crop_width, (gint32)size, job->out,
                                     job->out_capacity, job->width, job->height));
}

const gchar *jpeg_zoom_frame_status_name(JpegZoomFrameStatus status) {
  switch (status) {
    case JPEGZOOM_FRAME_OK:
      return "ok";
    case JPEGZOOM_FRAME_FAILED:
      return "failed";
  }
  return "unknown";
}
