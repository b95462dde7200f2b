/* SPDX-License-Identifier: BSD-3-Clause */
#include "jpegzoom_frame.h"

#include <string.h>

/* Carries one frame through the library's region calls, with an output buffer sized once per frame
   size and reused from call to call. The caller fills in the window and option fields after this
   setup, and each zoom call turns them into a fresh request and returns the result by value. The
   job must be zeroed or already set up beforehand, as old buffers are freed first. After a failure
   it holds no buffers, while width and height keep their former values. */
gboolean jpeg_zoom_frame_job_init(JpegZoomFrameJob *job, gint32 width, gint32 height) {
  jpeg_zoom_frame_job_clear(job);
  const gint64 capacity = GetMaxJPEGSize(width, height);
  /* The bound is 0 for a size the library cannot serve, and outCapacity is 32 bits wide, so a
     larger bound could not be passed on. */
  if (capacity <= 0 || capacity > G_MAXINT32) return FALSE;
  job->out = g_try_malloc((gsize)capacity);
  if (job->out == NULL) return FALSE;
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

guint8 *jpeg_zoom_frame_job_frame(JpegZoomFrameJob *job) {
  /* Allocated on first need and kept until the job is cleared, which init does before it sets a
     new size. The cast makes the product a gsize: 1920 x 1080 takes 4147200 bytes. After a failed
     allocation the next call tries again. */
  if (job->frame == NULL) job->frame = g_try_malloc((gsize)2 * job->width * job->height);
  return job->frame;
}

static ZoomRequest request_for(const JpegZoomFrameJob *job) {
  ZoomRequest request;
  /* Zero is the default of every option, so fields not set below keep the library's defaults. */
  memset(&request, 0, sizeof request);
  request.size = sizeof request;
  request.width = job->width;
  request.height = job->height;
  request.left = job->left;
  request.top = job->top;
  request.cropWidth = job->crop_width;
  request.inputRange = job->input_range;
  request.zoomedFrameTarget = ZOOM_FRAME_NONE;
  request.outJpeg = job->out;
  request.outCapacity = job->out_capacity;
  request.maxPicturePixels = job->max_picture_pixels;
  request.maxScans = job->max_scans;
  return request;
}

static ZoomResult empty_result(void) {
  ZoomResult result;
  memset(&result, 0, sizeof result);
  result.size = sizeof result;
  return result;
}

ZoomResult jpeg_zoom_frame_yuy2(const JpegZoomFrameJob *job, const guint8 *frame, gsize size) {
  ZoomRequest request = request_for(job);
  /* ZOOM_FRAME_NONE: the library only reads the frame. */
  request.yuy2Data = (uint8_t *)frame;
  /* yuy2Size is signed: without the MIN a huge size could turn negative in the cast. */
  request.yuy2Size = (int64_t)MIN(size, (gsize)G_MAXINT64);
  ZoomResult result = empty_result();
  ZoomYUY2Region(&request, &result);
  return result;
}

ZoomResult jpeg_zoom_frame_jpeg(const JpegZoomFrameJob *job, const guint8 *jpeg, gsize size) {
  ZoomRequest request = request_for(job);
  ZoomResult result = empty_result();
  /* jpegSize is 32 bits wide, so a longer input is refused before the library is called, with only
     size and status set in the result. */
  if (size > G_MAXINT32) {
    result.status = ZOOM_STATUS_BAD_SOURCE;
    return result;
  }
  request.jpegData = jpeg;
  request.jpegSize = (int32_t)size;
  ZoomJPEGRegion(&request, &result);
  return result;
}

/* Returns string literals, which the caller must not free. */
const gchar *jpeg_zoom_frame_status_name(gint32 status) {
  switch (status) {
    case ZOOM_STATUS_OK:
      return "ok";
    case ZOOM_STATUS_DAMAGED_INPUT:
      return "damaged-input";
    case ZOOM_STATUS_NO_PICTURE:
      return "no-picture";
    case ZOOM_STATUS_PICTURE_SMALLER:
      return "picture-smaller";
    case ZOOM_STATUS_PICTURE_LARGER:
      return "picture-larger";
    case ZOOM_STATUS_BAD_REQUEST_SIZE:
      return "bad-request-size";
    case ZOOM_STATUS_BAD_RESULT_SIZE:
      return "bad-result-size";
    case ZOOM_STATUS_UNKNOWN_FIELDS:
      return "unknown-fields";
    case ZOOM_STATUS_BAD_FRAME_SIZE:
      return "bad-frame-size";
    case ZOOM_STATUS_BAD_SOURCE:
      return "bad-source";
    case ZOOM_STATUS_BAD_WINDOW:
      return "bad-window";
    case ZOOM_STATUS_BAD_RANGE:
      return "bad-range";
    case ZOOM_STATUS_BAD_FRAME_TARGET:
      return "bad-frame-target";
    case ZOOM_STATUS_BAD_OUTPUT:
      return "bad-output";
    case ZOOM_STATUS_BAD_PICTURE_LIMIT:
      return "bad-picture-limit";
    case ZOOM_STATUS_OUTPUT_TOO_SMALL:
      return "output-too-small";
    case ZOOM_STATUS_PICTURE_TOO_LARGE:
      return "picture-too-large";
    case ZOOM_STATUS_NO_MEMORY:
      return "no-memory";
    case ZOOM_STATUS_TOO_MANY_SCANS:
      return "too-many-scans";
    case ZOOM_STATUS_BAD_SCAN_LIMIT:
      return "bad-scan-limit";
  }
  return "unknown";
}

const gchar *jpeg_zoom_frame_layout_name(gint32 layout) {
  switch (layout) {
    case ZOOM_LAYOUT_NONE:
      return "none";
    case ZOOM_LAYOUT_YUY2:
      return "yuy2";
    case ZOOM_LAYOUT_YUV420:
      return "yuv420";
    case ZOOM_LAYOUT_YUV422:
      return "yuv422";
    case ZOOM_LAYOUT_GREY:
      return "grey";
    case ZOOM_LAYOUT_YUV444:
      return "yuv444";
    case ZOOM_LAYOUT_OTHER:
      return "other";
  }
  return "unknown";
}
