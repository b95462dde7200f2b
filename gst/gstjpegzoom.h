/* SPDX-License-Identifier: BSD-3-Clause */
#ifndef GST_JPEGZOOM_H
#define GST_JPEGZOOM_H

#include <gst/base/gstbasetransform.h>
#include <gst/video/video.h>

#include "jpegzoom_frame.h"
#include "jpegzoom_stream_input.h"
#include "jpegzoom_window.h"

G_BEGIN_DECLS

typedef enum {
  GST_JPEG_ZOOM_RANGE_FULL = ZOOM_RANGE_FULL,
  GST_JPEG_ZOOM_RANGE_LIMITED = ZOOM_RANGE_LIMITED,
  GST_JPEG_ZOOM_RANGE_AUTO,
} GstJpegZoomRange;

/* What a frame without a picture (no picture in the JPEG, or one the limits
 * refuse: max-picture-pixels, max-scans) becomes. */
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
  JpegZoomWindowSettings window;
  gint input_range;   /* GstJpegZoomRange */
  gint on_no_picture; /* GstJpegZoomNoPicture */
  gint64 max_picture_pixels;
  gint max_scans;
  gboolean post_messages;

  /* The frame size JPEG caps without one take from the frame headers (0 x 0
   * until the first); under the object lock, as caps queries read it. */
  gint32 header_width, header_height;

  /* The input, on the streaming thread. */
  gboolean input_is_jpeg;
  gboolean size_from_headers; /* JPEG caps without a frame size */
  gboolean whole_frames;      /* parsed=true: every buffer is one frame */
  GstCaps *sizeless_caps;     /* those caps, completed by each frame's size */
  gboolean caps_changed;      /* since they were last completed */
  GList *held_events;         /* events that follow caps, until they have a size */
  gint32 caps_range;          /* ZOOM_RANGE_ of the caps' colorimetry */
  GstVideoInfo input_info;
  JpegZoomFrameJob job;
  gint32 queued_header_width, queued_header_height; /* of the whole frame queued */
  JpegZoomStreamInput stream;                       /* buffers that are not whole frames */
  /* Whether the stream brought any bytes, and any JPEG picture (decoded or
   * refused by a limit). */
  gboolean stream_had_bytes, stream_had_jpeg;
};

GST_ELEMENT_REGISTER_DECLARE(jpegzoom);

G_END_DECLS

#endif
