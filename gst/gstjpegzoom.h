/* SPDX-License-Identifier: BSD-3-Clause */
#ifndef GST_JPEGZOOM_H
#define GST_JPEGZOOM_H

#include <gst/base/gstbasetransform.h>
#include <gst/video/video.h>

#include "jpegzoom_frame.h"

G_BEGIN_DECLS

#define GST_TYPE_JPEG_ZOOM (gst_jpeg_zoom_get_type())
G_DECLARE_FINAL_TYPE(GstJpegZoom, gst_jpeg_zoom, GST, JPEG_ZOOM, GstBaseTransform)

struct _GstJpegZoom {
  GstBaseTransform parent;

  /* Properties, under the object lock. */
  gdouble zoom;
  gint crop_width;
  gboolean post_messages;

  /* The negotiated input, on the streaming thread. */
  gboolean input_is_jpeg;
  GstVideoInfo input_info;
  JpegZoomFrameJob job;
};

GST_ELEMENT_REGISTER_DECLARE(jpegzoom);

G_END_DECLS

#endif
