/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * jpegzoom: zooms each YUY2 frame or JPEG of a stream into a JPEG of the same
 * size, one output buffer per input buffer, timestamps passed through.
 *
 *   gst-launch-1.0 videotestsrc ! video/x-raw,format=YUY2,width=1280,height=720 !
 *       jpegzoom zoom=2 ! jpegdec ! autovideosink
 */
#include "gstjpegzoom.h"

#include <math.h>
#include <string.h>

GST_DEBUG_CATEGORY_STATIC(gst_jpeg_zoom_debug);
#define GST_CAT_DEFAULT gst_jpeg_zoom_debug

enum {
  PROP_0,
  PROP_ZOOM,
  PROP_CROP_WIDTH,
  PROP_POST_MESSAGES,
};

#define DEFAULT_ZOOM 1.0
#define DEFAULT_CROP_WIDTH 0
#define DEFAULT_POST_MESSAGES FALSE

/* The library takes even widths up to 65534 and heights up to 65535. */
#define FRAME_SIZE_CAPS "width = (int) [ 2, 65534 ], height = (int) [ 1, 65535 ]"

static GstStaticPadTemplate sink_template = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("image/jpeg, " FRAME_SIZE_CAPS "; "
                    "video/x-raw, format = (string) YUY2, " FRAME_SIZE_CAPS));

static GstStaticPadTemplate src_template = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("image/jpeg, " FRAME_SIZE_CAPS ", parsed = (boolean) true"));

G_DEFINE_TYPE(GstJpegZoom, gst_jpeg_zoom, GST_TYPE_BASE_TRANSFORM);
GST_ELEMENT_REGISTER_DEFINE(jpegzoom, "jpegzoom", GST_RANK_NONE, GST_TYPE_JPEG_ZOOM);

/* The fields that describe the picture rather than its coding. */
static const gchar *const picture_fields[] = {"width", "height", "framerate", "pixel-aspect-ratio"};

static GstStructure *structure_with_picture_fields(const gchar *name, const GstStructure *from) {
  GstStructure *to = gst_structure_new_empty(name);
  for (guint i = 0; i < G_N_ELEMENTS(picture_fields); ++i) {
    const GValue *value = gst_structure_get_value(from, picture_fields[i]);
    if (value != NULL) gst_structure_set_value(to, picture_fields[i], value);
  }
  return to;
}

/* Output is always a JPEG of the input's size; input can be either format. */
static GstCaps *gst_jpeg_zoom_transform_caps(GstBaseTransform *trans, GstPadDirection direction,
                                             GstCaps *caps, GstCaps *filter) {
  GstCaps *result = gst_caps_new_empty();
  for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
    const GstStructure *from = gst_caps_get_structure(caps, i);
    if (direction == GST_PAD_SINK) {
      GstStructure *jpeg = structure_with_picture_fields("image/jpeg", from);
      gst_structure_set(jpeg, "parsed", G_TYPE_BOOLEAN, TRUE, NULL);
      result = gst_caps_merge_structure(result, jpeg);
    } else {
      result = gst_caps_merge_structure(result, structure_with_picture_fields("image/jpeg", from));
      GstStructure *raw = structure_with_picture_fields("video/x-raw", from);
      gst_structure_set(raw, "format", G_TYPE_STRING, "YUY2", NULL);
      result = gst_caps_merge_structure(result, raw);
    }
  }
  if (filter != NULL) {
    GstCaps *filtered = gst_caps_intersect_full(filter, result, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(result);
    result = filtered;
  }
  GST_DEBUG_OBJECT(trans, "%s %" GST_PTR_FORMAT " -> %" GST_PTR_FORMAT,
                   direction == GST_PAD_SINK ? "sink" : "src", caps, result);
  return result;
}

static gboolean gst_jpeg_zoom_set_caps(GstBaseTransform *trans, GstCaps *incaps, GstCaps *outcaps) {
  GstJpegZoom *self = GST_JPEG_ZOOM(trans);
  const GstStructure *s = gst_caps_get_structure(incaps, 0);
  gint width = 0, height = 0;

  self->input_is_jpeg = gst_structure_has_name(s, "image/jpeg");
  if (self->input_is_jpeg) {
    if (!gst_structure_get_int(s, "width", &width) ||
        !gst_structure_get_int(s, "height", &height)) {
      GST_ERROR_OBJECT(self, "JPEG caps without a frame size: %" GST_PTR_FORMAT, incaps);
      return FALSE;
    }
  } else {
    if (!gst_video_info_from_caps(&self->input_info, incaps)) {
      GST_ERROR_OBJECT(self, "unusable caps %" GST_PTR_FORMAT, incaps);
      return FALSE;
    }
    width = GST_VIDEO_INFO_WIDTH(&self->input_info);
    height = GST_VIDEO_INFO_HEIGHT(&self->input_info);
  }
  if (!jpeg_zoom_frame_job_init(&self->job, width, height, !self->input_is_jpeg)) {
    GST_ELEMENT_ERROR(self, CORE, NEGOTIATION, (NULL),
                      ("cannot zoom frames of %d x %d (the width must be even, the working memory "
                       "must be available)",
                       width, height));
    return FALSE;
  }
  GST_INFO_OBJECT(self, "zooming %s frames of %d x %d into %" GST_PTR_FORMAT,
                  self->input_is_jpeg ? "JPEG" : "YUY2", width, height, outcaps);
  return TRUE;
}

static gint32 crop_width_for(GstJpegZoom *self, gint32 width) {
  GST_OBJECT_LOCK(self);
  gint32 crop =
      self->crop_width > 0 ? MIN(self->crop_width, width) : (gint32)floor(width / self->zoom + 0.5);
  GST_OBJECT_UNLOCK(self);
  return crop;
}

/* The library wants the frame without row padding, and it zooms it in place:
 * the input buffer, which may be shared, is never handed to it. */
static gboolean copy_yuy2_input(GstJpegZoom *self, GstBuffer *inbuf) {
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &self->input_info, inbuf, GST_MAP_READ)) return FALSE;
  const gsize row_bytes = (gsize)2 * self->job.width;
  const guint8 *src = GST_VIDEO_FRAME_PLANE_DATA(&frame, 0);
  const gint stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
  for (gint y = 0; y < self->job.height; ++y)
    memcpy(self->job.frame + y * row_bytes, src + (gsize)y * stride, row_bytes);
  gst_video_frame_unmap(&frame);
  return TRUE;
}

static gboolean zoom_input(GstJpegZoom *self, GstBuffer *inbuf, JpegZoomFrameResult *result) {
  self->job.crop_width = crop_width_for(self, self->job.width);
  if (!self->input_is_jpeg) {
    if (!copy_yuy2_input(self, inbuf)) return FALSE;
    *result = jpeg_zoom_frame_yuy2(&self->job);
    return TRUE;
  }
  GstMapInfo map;
  if (!gst_buffer_map(inbuf, &map, GST_MAP_READ)) return FALSE;
  *result = jpeg_zoom_frame_jpeg(&self->job, map.data, map.size);
  gst_buffer_unmap(inbuf, &map);
  return TRUE;
}

static void post_frame_message(GstJpegZoom *self, GstBuffer *inbuf,
                               const JpegZoomFrameResult *result) {
  GstStructure *s = gst_structure_new(
      "jpegzoom-frame", "status", G_TYPE_STRING, jpeg_zoom_frame_status_name(result->status),
      "length", G_TYPE_INT, result->length, "timestamp", G_TYPE_UINT64, GST_BUFFER_PTS(inbuf),
      "offset", G_TYPE_UINT64, GST_BUFFER_OFFSET(inbuf), NULL);
  gst_element_post_message(GST_ELEMENT(self), gst_message_new_element(GST_OBJECT(self), s));
}

/* One output per input, of a size known only after the zoom: the whole
 * buffer cycle is done here rather than in prepare_output_buffer/transform. */
static GstFlowReturn gst_jpeg_zoom_generate_output(GstBaseTransform *trans, GstBuffer **outbuf) {
  GstJpegZoom *self = GST_JPEG_ZOOM(trans);
  GstBuffer *inbuf = trans->queued_buf;
  *outbuf = NULL;
  if (inbuf == NULL) return GST_FLOW_OK;
  trans->queued_buf = NULL;

  JpegZoomFrameResult result;
  if (!zoom_input(self, inbuf, &result)) {
    gst_buffer_unref(inbuf);
    GST_ELEMENT_ERROR(self, RESOURCE, READ, (NULL), ("cannot map the input buffer"));
    return GST_FLOW_ERROR;
  }
  GST_OBJECT_LOCK(self);
  const gboolean post_messages = self->post_messages;
  GST_OBJECT_UNLOCK(self);
  if (post_messages || result.status != JPEGZOOM_FRAME_OK) post_frame_message(self, inbuf, &result);

  if (result.status != JPEGZOOM_FRAME_OK) {
    gst_buffer_unref(inbuf);
    GST_ELEMENT_ERROR(
        self, STREAM, ENCODE, (NULL),
        ("the library wrote no JPEG for this %d x %d frame", self->job.width, self->job.height));
    return GST_FLOW_ERROR;
  }
  *outbuf = gst_buffer_new_memdup(self->job.out, (gsize)result.length);
  gst_buffer_copy_into(*outbuf, inbuf, GST_BUFFER_COPY_FLAGS | GST_BUFFER_COPY_TIMESTAMPS, 0, -1);
  gst_buffer_unref(inbuf);
  return GST_FLOW_OK;
}

static gboolean gst_jpeg_zoom_stop(GstBaseTransform *trans) {
  jpeg_zoom_frame_job_clear(&GST_JPEG_ZOOM(trans)->job);
  return TRUE;
}

static void gst_jpeg_zoom_set_property(GObject *object, guint prop_id, const GValue *value,
                                       GParamSpec *pspec) {
  GstJpegZoom *self = GST_JPEG_ZOOM(object);
  GST_OBJECT_LOCK(self);
  switch (prop_id) {
    case PROP_ZOOM:
      self->zoom = g_value_get_double(value);
      break;
    case PROP_CROP_WIDTH:
      self->crop_width = g_value_get_int(value);
      break;
    case PROP_POST_MESSAGES:
      self->post_messages = g_value_get_boolean(value);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, prop_id, pspec);
      break;
  }
  GST_OBJECT_UNLOCK(self);
}

static void gst_jpeg_zoom_get_property(GObject *object, guint prop_id, GValue *value,
                                       GParamSpec *pspec) {
  GstJpegZoom *self = GST_JPEG_ZOOM(object);
  GST_OBJECT_LOCK(self);
  switch (prop_id) {
    case PROP_ZOOM:
      g_value_set_double(value, self->zoom);
      break;
    case PROP_CROP_WIDTH:
      g_value_set_int(value, self->crop_width);
      break;
    case PROP_POST_MESSAGES:
      g_value_set_boolean(value, self->post_messages);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, prop_id, pspec);
      break;
  }
  GST_OBJECT_UNLOCK(self);
}

static void gst_jpeg_zoom_finalize(GObject *object) {
  jpeg_zoom_frame_job_clear(&GST_JPEG_ZOOM(object)->job);
  G_OBJECT_CLASS(gst_jpeg_zoom_parent_class)->finalize(object);
}

static void gst_jpeg_zoom_class_init(GstJpegZoomClass *klass) {
  GObjectClass *gobject_class = G_OBJECT_CLASS(klass);
  GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
  GstBaseTransformClass *trans_class = GST_BASE_TRANSFORM_CLASS(klass);

  gobject_class->set_property = gst_jpeg_zoom_set_property;
  gobject_class->get_property = gst_jpeg_zoom_get_property;
  gobject_class->finalize = gst_jpeg_zoom_finalize;

  const GParamFlags flags = G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING;
  g_object_class_install_property(
      gobject_class, PROP_ZOOM,
      g_param_spec_double(
          "zoom", "Zoom",
          "Enlargement factor: the window is the frame's width divided by it, rounded to "
          "the nearest pixel (used when crop-width is 0)",
          1.0, 65535.0, DEFAULT_ZOOM, flags));
  g_object_class_install_property(
      gobject_class, PROP_CROP_WIDTH,
      g_param_spec_int("crop-width", "Crop width",
                       "Width in pixels of the window stretched over the frame (0: from zoom)", 0,
                       65534, DEFAULT_CROP_WIDTH, flags));
  g_object_class_install_property(
      gobject_class, PROP_POST_MESSAGES,
      g_param_spec_boolean(
          "post-messages", "Post messages",
          "Post a jpegzoom-frame element message for every frame, not only for frames "
          "that did not zoom cleanly",
          DEFAULT_POST_MESSAGES, flags));

  gst_element_class_add_static_pad_template(element_class, &sink_template);
  gst_element_class_add_static_pad_template(element_class, &src_template);
  gst_element_class_set_static_metadata(
      element_class, "JPEG zoom", "Filter/Converter/Video/Image",
      "Zooms a window of each YUY2 frame or JPEG to the full frame and encodes it as JPEG",
      "The 7318JPEGZoom developers");

  trans_class->transform_caps = GST_DEBUG_FUNCPTR(gst_jpeg_zoom_transform_caps);
  trans_class->set_caps = GST_DEBUG_FUNCPTR(gst_jpeg_zoom_set_caps);
  trans_class->generate_output = GST_DEBUG_FUNCPTR(gst_jpeg_zoom_generate_output);
  trans_class->stop = GST_DEBUG_FUNCPTR(gst_jpeg_zoom_stop);
  trans_class->passthrough_on_same_caps = FALSE;

  GST_DEBUG_CATEGORY_INIT(gst_jpeg_zoom_debug, "jpegzoom", 0, "JPEG zoom");
}

static void gst_jpeg_zoom_init(GstJpegZoom *self) {
  self->zoom = DEFAULT_ZOOM;
  self->crop_width = DEFAULT_CROP_WIDTH;
  self->post_messages = DEFAULT_POST_MESSAGES;
}
