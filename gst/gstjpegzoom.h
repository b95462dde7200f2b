/* SPDX-License-Identifier: BSD-3-Clause */
#ifndef GST_JPEGZOOM_H
#define GST_JPEGZOOM_H

#include <gst/base/gstbasetransform.h>
#include <gst/video/video.h>

#include "jpegzoom_frame.h"

G_BEGIN_DECLS

typedef enum {
  GST_JPEG_ZOOM_RANGE_FULL = ZOOM_RANGE_FULL,
  GST_JPEG_ZOOM_RANGE_LIMITED = ZOOM_RANGE_LIMITED,
} GstJpegZoomRange;

/* What a frame without a picture (no picture in the JPEG, or one declared
 * larger than max-picture-pixels) becomes. */
typedef enum {
  GST_JPEG_ZOOM_NO_PICTURE_BLACK,
  GST_JPEG_ZOOM_NO_PICTURE_DROP,
  GST_JPEG_ZOOM_NO_PICTURE_ERROR,
} GstJpegZoomNoPicture;

#define GST_TYPE_JPEG_ZOOM (gst_jpeg_zoom_get_type())
G_DECLARE_FINAL_TYPE(GstJpegZoom, gst_jpeg_zoom, GST, JPEG_ZOOM, GstBaseTransform)

struct _GstJpegZoom {
  GstBaseTransform parent;

  /* Properties, under the object lock. */
  gdouble zoom;
  gint crop_width;
  gint left, top;
  gint input_range;   /* GstJpegZoomRange, the library's ZOOM_RANGE_ values */
  gint on_no_picture; /* GstJpegZoomNoPicture */
  gint64 max_picture_pixels;
  gboolean post_messages;

  /* The negotiated input, on the streaming thread. */
  gboolean input_is_jpeg;
  GstVideoInfo input_info;
  JpegZoomFrameJob job;
};

GST_ELEMENT_REGISTER_DECLARE(jpegzoom);

G_END_DECLS

#endif
