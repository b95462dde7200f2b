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

/* Turns each input buffer, a YUY2 frame or a JPEG, into a new JPEG buffer of the same picture
   size. Negotiation comes first: set_caps records the input format and sizes the JpegZoomFrameJob,
   whose output memory is then reused from frame to frame. For each queued buffer, generate_output
   copies the properties into the job, zooms, posts a message if one is due, applies the
   on-no-picture choice and copies the finished JPEG out. Properties are shared with application
   threads under the object lock, while the job and the input format are used by the streaming
   thread without it. Stop and finalize release the job's memory. */
GST_DEBUG_CATEGORY_STATIC(gst_jpeg_zoom_debug);
#define GST_CAT_DEFAULT gst_jpeg_zoom_debug

/* GObject reserves property id 0, so PROP_0 only holds that place. An id added here also needs a
   case in both accessors and an install call in class_init. */
enum {
  PROP_0,
  PROP_ZOOM,
  PROP_CROP_WIDTH,
  PROP_LEFT,
  PROP_TOP,
  PROP_INPUT_RANGE,
  PROP_ON_NO_PICTURE,
  PROP_MAX_PICTURE_PIXELS,
  PROP_POST_MESSAGES,
};

#define DEFAULT_ZOOM 1.0
#define DEFAULT_CROP_WIDTH 0
#define DEFAULT_INPUT_RANGE GST_JPEG_ZOOM_RANGE_FULL
#define DEFAULT_ON_NO_PICTURE GST_JPEG_ZOOM_NO_PICTURE_BLACK
#define DEFAULT_POST_MESSAGES FALSE

/* The two properties still needed after take_settings has released the lock. They are held by
   value, so a change made while a frame is being zoomed waits for the next frame. */
typedef struct {
  gint on_no_picture;
  gboolean post_messages;
} JpegZoomNoPictureSettings;

#define GST_TYPE_JPEG_ZOOM_RANGE (gst_jpeg_zoom_range_get_type())
static GType gst_jpeg_zoom_range_get_type(void) {
  static GType type = 0;
  /* The type system keeps a pointer to this table rather than a copy, so it must be static, and
     the zeroed last entry marks its end. */
  static const GEnumValue values[] = {
      {GST_JPEG_ZOOM_RANGE_FULL, "Full range (0-255), encoded as it is", "full"},
      {GST_JPEG_ZOOM_RANGE_LIMITED, "Limited range (Y 16-235, chroma 16-240), expanded to full",
       "limited"},
      {0, NULL, NULL},
  };
  /* The first caller registers the type while other threads wait here, because a type name can be
     registered only once. Later calls just return the stored id. */
  if (g_once_init_enter(&type))
    g_once_init_leave(&type, g_enum_register_static("GstJpegZoomRange", values));
  return type;
}

#define GST_TYPE_JPEG_ZOOM_NO_PICTURE (gst_jpeg_zoom_no_picture_get_type())
static GType gst_jpeg_zoom_no_picture_get_type(void) {
  static GType type = 0;
  /* The last column is the nick that gst-launch accepts, as in on-no-picture=drop. */
  static const GEnumValue values[] = {
      {GST_JPEG_ZOOM_NO_PICTURE_BLACK, "Send a black frame", "black"},
      {GST_JPEG_ZOOM_NO_PICTURE_DROP, "Drop the frame", "drop"},
      {GST_JPEG_ZOOM_NO_PICTURE_ERROR, "Stop with an error", "error"},
      {0, NULL, NULL},
  };
  if (g_once_init_enter(&type))
    g_once_init_leave(&type, g_enum_register_static("GstJpegZoomNoPicture", values));
  return type;
}

/* The library takes even widths up to 65534 and heights up to 65535. */
#define FRAME_SIZE_CAPS "width = (int) [ 2, 65534 ], height = (int) [ 1, 65535 ]"

/* The JPEG side does not ask for parsed input, yet zoom_input hands each buffer to the library as
   one image, so upstream must send one whole JPEG per buffer. */
static GstStaticPadTemplate sink_template = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("image/jpeg, " FRAME_SIZE_CAPS "; "
                    "video/x-raw, format = (string) YUY2, " FRAME_SIZE_CAPS));

static GstStaticPadTemplate src_template = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("image/jpeg, " FRAME_SIZE_CAPS ", parsed = (boolean) true"));

G_DEFINE_TYPE(GstJpegZoom, gst_jpeg_zoom, GST_TYPE_BASE_TRANSFORM);
/* GST_RANK_NONE keeps autoplugging from picking this element; a pipeline has to name it. */
GST_ELEMENT_REGISTER_DEFINE(jpegzoom, "jpegzoom", GST_RANK_NONE, GST_TYPE_JPEG_ZOOM);

/* The fields that describe the picture rather than its coding. */
static const gchar *const picture_fields[] = {"width", "height", "framerate", "pixel-aspect-ratio"};

/* Copies the raw GValues, so ranges and lists in caps that are not fixed yet survive, for example
   width [ 2, 65534 ]. A field missing from the source stays missing, which leaves it
   unconstrained. The caller owns the returned structure. */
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
      /* The merge takes ownership of the structure and drops it if the result already covers it:
         JPEG and YUY2 input, both 1280 x 720 with the same other fields, give a single output
         entry. */
      result = gst_caps_merge_structure(result, jpeg);
    } else {
      /* Seen from the source side, a JPEG can come from either input format, so each entry gives
         two, JPEG first. The parsed field is not a picture field and so is not demanded of
         upstream. */
      result = gst_caps_merge_structure(result, structure_with_picture_fields("image/jpeg", from));
      GstStructure *raw = structure_with_picture_fields("video/x-raw", from);
      gst_structure_set(raw, "format", G_TYPE_STRING, "YUY2", NULL);
      result = gst_caps_merge_structure(result, raw);
    }
  }
  if (filter != NULL) {
    /* With the filter as first operand, INTERSECT_FIRST keeps the filter's order of preference
       instead of the order built above. */
    GstCaps *filtered = gst_caps_intersect_full(filter, result, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(result);
    result = filtered;
  }
  GST_DEBUG_OBJECT(trans, "%s %" GST_PTR_FORMAT " -> %" GST_PTR_FORMAT,
                   direction == GST_PAD_SINK ? "sink" : "src", caps, result);
  return result;
}

/* Runs when caps are agreed, before the buffers that use them, and again when they change.
   Returning FALSE refuses the caps. */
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
    /* Filled for raw input only; zoom_yuy2_input later maps its buffers with this same
       description. */
    if (!gst_video_info_from_caps(&self->input_info, incaps)) {
      GST_ERROR_OBJECT(self, "unusable caps %" GST_PTR_FORMAT, incaps);
      return FALSE;
    }
    width = GST_VIDEO_INFO_WIDTH(&self->input_info);
    height = GST_VIDEO_INFO_HEIGHT(&self->input_info);
  }
  /* The caps range has no step, so an odd width such as 641 can get as far as this call. On
     renegotiation the call also frees the buffers of the previous size. */
  if (!jpeg_zoom_frame_job_init(&self->job, width, height)) {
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

/* The window and options of the next frame, from the properties. */
static JpegZoomNoPictureSettings take_settings(GstJpegZoom *self) {
  JpegZoomFrameJob *job = &self->job;
  /* One lock around the whole copy gives the frame one consistent set of values. Properties set in
     separate calls can still land on different frames, say left on one and top on the next. */
  GST_OBJECT_LOCK(self);
  /* An explicit crop-width wins over zoom and is cut to the frame's width. Otherwise the width is
     rounded to nearest: 1280 at zoom 3 is 426.67, which gives 427. */
  job->crop_width =
      self->crop_width > 0 ? MIN(self->crop_width, job->width)
                           : (gint32)floor(job->width / self->zoom + 0.5);
  job->left = self->left;
  job->top = self->top;
  job->input_range = self->input_range;
  job->max_picture_pixels = self->max_picture_pixels;
  const JpegZoomNoPictureSettings settings = {self->on_no_picture, self->post_messages};
  GST_OBJECT_UNLOCK(self);
  return settings;
}

/* The library reads the frame where it lies unless its rows are padded. */
static gboolean zoom_yuy2_input(GstJpegZoom *self, GstBuffer *inbuf, ZoomResult *result) {
  GstVideoFrame frame;
  /* Mapping as a video frame takes the stride and plane offset from the buffer's video meta if it
     has one; a plain buffer map would ignore them. */
  if (!gst_video_frame_map(&frame, &self->input_info, inbuf, GST_MAP_READ)) return FALSE;
  const gsize row_bytes = (gsize)2 * self->job.width;
  const guint8 *src = GST_VIDEO_FRAME_PLANE_DATA(&frame, 0);
  const gint stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
  /* YUY2 has 2 bytes per pixel, and for even widths that is already a multiple of 4, so
     GStreamer's default stride matches. Other strides come from the buffer's own meta. */
  if ((gsize)stride == row_bytes) {
    *result = jpeg_zoom_frame_yuy2(&self->job, src, row_bytes * self->job.height);
  } else if (jpeg_zoom_frame_job_frame(&self->job) != NULL) {
    /* Closes the gaps between rows: with a width of 640 and a stride of 1344, row 1 moves from
       offset 1344 to offset 1280. */
    for (gint y = 0; y < self->job.height; ++y)
      memcpy(self->job.frame + y * row_bytes, src + (gsize)y * stride, row_bytes);
    *result = jpeg_zoom_frame_yuy2(&self->job, self->job.frame, row_bytes * self->job.height);
  } else {
    /* TRUE is still returned below, so generate_output reports no-memory through the status
       instead of claiming that the buffer could not be mapped. */
    result->status = ZOOM_STATUS_NO_MEMORY;
  }
  gst_video_frame_unmap(&frame);
  return TRUE;
}

/* FALSE means only that the input could not be mapped; whatever goes wrong in the zoom is in
   result->status. The JPEG itself lands in job.out, so the input can be unmapped right after the
   call. */
static gboolean zoom_input(GstJpegZoom *self, GstBuffer *inbuf, ZoomResult *result) {
  if (!self->input_is_jpeg) return zoom_yuy2_input(self, inbuf, result);
  GstMapInfo map;
  if (!gst_buffer_map(inbuf, &map, GST_MAP_READ)) return FALSE;
  *result = jpeg_zoom_frame_jpeg(&self->job, map.data, map.size);
  gst_buffer_unmap(inbuf, &map);
  return TRUE;
}

/* The message takes over the structure and the post takes over the message, so nothing is left to
   free here. The timestamp is GST_CLOCK_TIME_NONE for a buffer without a PTS. */
static void post_frame_message(GstJpegZoom *self, GstBuffer *inbuf, const ZoomResult *result) {
  GstStructure *s = gst_structure_new(
      "jpegzoom-frame", "status", G_TYPE_STRING, jpeg_zoom_frame_status_name(result->status),
      "status-code", G_TYPE_INT, result->status, "length", G_TYPE_INT, result->jpegLength,
      "picture-width", G_TYPE_INT, result->pictureWidth, "picture-height", G_TYPE_INT,
      result->pictureHeight, "picture-layout", G_TYPE_STRING,
      jpeg_zoom_frame_layout_name(result->pictureLayout), "timestamp", G_TYPE_UINT64,
      GST_BUFFER_PTS(inbuf), "offset", G_TYPE_UINT64, GST_BUFFER_OFFSET(inbuf), NULL);
  gst_element_post_message(GST_ELEMENT(self), gst_message_new_element(GST_OBJECT(self), s));
}

/* These two statuses are governed by on-no-picture and must be sorted out before the general check
   for negative statuses. */
static gboolean has_no_picture(gint32 status) {
  return status == ZOOM_STATUS_NO_PICTURE || status == ZOOM_STATUS_PICTURE_TOO_LARGE;
}

/* A frame without a picture, as on-no-picture says. */
static GstFlowReturn handle_no_picture(GstJpegZoom *self, gint on_no_picture, ZoomResult *result) {
  switch (on_no_picture) {
    case GST_JPEG_ZOOM_NO_PICTURE_DROP:
      /* The base class treats this value as a frame left out on purpose, not as a failure, and the
         stream goes on. */
      return GST_BASE_TRANSFORM_FLOW_DROPPED;
    case GST_JPEG_ZOOM_NO_PICTURE_ERROR:
      GST_ELEMENT_ERROR(
          self, STREAM, DECODE, (NULL),
          ("a JPEG frame holds no picture (%s)", jpeg_zoom_frame_status_name(result->status)));
      return GST_FLOW_ERROR;
    default:
      /* A picture refused for its size has no stream yet: an empty input
       * gives the same black frame as one without a picture. */
      if (result->status == ZOOM_STATUS_PICTURE_TOO_LARGE) {
        /* This second call overwrites job.out. Only the length is taken from it, so the status
           stays picture-too-large, which generate_output exempts from its error check. */
        const ZoomResult black = jpeg_zoom_frame_jpeg(&self->job, NULL, 0);
        result->jpegLength = black.status >= 0 ? black.jpegLength : 0;
        /* If even the black frame fails, its own status replaces the old one, so that the check in
           generate_output stops the stream with the real cause. */
        if (black.status < 0) *result = black;
      }
      return GST_FLOW_OK;
  }
}

/* One output per input, of a size known only after the zoom: the whole
 * buffer cycle is done here rather than in prepare_output_buffer/transform. */
static GstFlowReturn gst_jpeg_zoom_generate_output(GstBaseTransform *trans, GstBuffer **outbuf) {
  GstJpegZoom *self = GST_JPEG_ZOOM(trans);
  GstBuffer *inbuf = trans->queued_buf;
  *outbuf = NULL;
  /* The base class keeps calling until no buffer comes back, so the call after each output finds
     nothing queued and ends the round here. */
  if (inbuf == NULL) return GST_FLOW_OK;
  /* Clearing the queue makes this function the owner of the input, so every path below has to
     unref it once. */
  trans->queued_buf = NULL;

  const JpegZoomNoPictureSettings settings = take_settings(self);
  ZoomResult result = {0};
  if (!zoom_input(self, inbuf, &result)) {
    gst_buffer_unref(inbuf);
    GST_ELEMENT_ERROR(self, RESOURCE, READ, (NULL), ("cannot map the input buffer"));
    return GST_FLOW_ERROR;
  }
  /* Posted before on-no-picture is applied, so the message shows the status and length of the
     first zoom, even for a frame that is then dropped or replaced by black. */
  if (settings.post_messages || result.status != ZOOM_STATUS_OK)
    post_frame_message(self, inbuf, &result);

  GstFlowReturn flow = GST_FLOW_OK;
  if (has_no_picture(result.status))
    flow = handle_no_picture(self, settings.on_no_picture, &result);
  /* Negative statuses mean there is no JPEG to send. Other statuses besides ok, which only cause a
     message, still go out as a normal frame. */
  if (flow == GST_FLOW_OK && result.status < 0 && result.status != ZOOM_STATUS_PICTURE_TOO_LARGE) {
    GST_ELEMENT_ERROR(
        self, STREAM, ENCODE, (NULL),
        ("no JPEG for this %d x %d frame: %s (window left %d, top %d, width %d)", self->job.width,
         self->job.height, jpeg_zoom_frame_status_name(result.status), self->job.left,
         self->job.top, self->job.crop_width));
    flow = GST_FLOW_ERROR;
  }
  /* The JPEG is copied because job.out is overwritten by the next frame while downstream may still
     hold this buffer. */
  if (flow == GST_FLOW_OK) {
    *outbuf = gst_buffer_new_memdup(self->job.out, (gsize)result.jpegLength);
    /* Copies flags and timing only, not memory. Offset 0 and size -1 stand for the whole buffer,
       so the duration is carried over as well. */
    gst_buffer_copy_into(*outbuf, inbuf, GST_BUFFER_COPY_FLAGS | GST_BUFFER_COPY_TIMESTAMPS, 0, -1);
  }
  gst_buffer_unref(inbuf);
  return flow;
}

/* The freed buffers come back with the next set_caps, which has to run before more frames are
   zoomed. */
static gboolean gst_jpeg_zoom_stop(GstBaseTransform *trans) {
  jpeg_zoom_frame_job_clear(&GST_JPEG_ZOOM(trans)->job);
  return TRUE;
}

static void gst_jpeg_zoom_set_property(GObject *object, guint prop_id, const GValue *value,
                                       GParamSpec *pspec) {
  GstJpegZoom *self = GST_JPEG_ZOOM(object);
  /* Pairs with the lock in take_settings, so a value written here takes effect with the next frame
     that is started. */
  GST_OBJECT_LOCK(self);
  switch (prop_id) {
    case PROP_ZOOM:
      self->zoom = g_value_get_double(value);
      break;
    case PROP_CROP_WIDTH:
      self->crop_width = g_value_get_int(value);
      break;
    case PROP_LEFT:
      self->left = g_value_get_int(value);
      break;
    case PROP_TOP:
      self->top = g_value_get_int(value);
      break;
    case PROP_INPUT_RANGE:
      self->input_range = g_value_get_enum(value);
      break;
    case PROP_ON_NO_PICTURE:
      self->on_no_picture = g_value_get_enum(value);
      break;
    case PROP_MAX_PICTURE_PIXELS:
      self->max_picture_pixels = g_value_get_int64(value);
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

/* Returns the values as they were set, not the window worked out from them: crop-width reads 0
   while zoom decides the width. */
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
    case PROP_LEFT:
      g_value_set_int(value, self->left);
      break;
    case PROP_TOP:
      g_value_set_int(value, self->top);
      break;
    case PROP_INPUT_RANGE:
      g_value_set_enum(value, self->input_range);
      break;
    case PROP_ON_NO_PICTURE:
      g_value_set_enum(value, self->on_no_picture);
      break;
    case PROP_MAX_PICTURE_PIXELS:
      g_value_set_int64(value, self->max_picture_pixels);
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

/* Clears the job again in case it still holds buffers; after a stop this does nothing, as the
   pointers are NULL. The parent's finalize must come last, as it tears down the base object. */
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

  /* The properties may change while playing because take_settings reads them anew for each frame.
     G_PARAM_STATIC_STRINGS means the names and texts are not copied, so they must be literals. */
  const GParamFlags flags = G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING;
  /* The lower limit of 1.0 keeps the computed window no wider than the frame and rules out a
     division by zero in take_settings. */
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
      gobject_class, PROP_LEFT,
      g_param_spec_int("left", "Left", "Left edge of the window in pixels (rounded down to even)",
                       0, 65534, 0, flags));
  g_object_class_install_property(
      gobject_class, PROP_TOP,
      g_param_spec_int("top", "Top", "Top edge of the window in pixels", 0, 65534, 0, flags));
  g_object_class_install_property(
      gobject_class, PROP_INPUT_RANGE,
      g_param_spec_enum("input-range", "Input range", "Range of the input's samples",
                        GST_TYPE_JPEG_ZOOM_RANGE, DEFAULT_INPUT_RANGE, flags));
  g_object_class_install_property(
      gobject_class, PROP_ON_NO_PICTURE,
      g_param_spec_enum("on-no-picture", "On no picture",
                        "What a JPEG frame without a picture (or with one declared larger than "
                        "max-picture-pixels) becomes",
                        GST_TYPE_JPEG_ZOOM_NO_PICTURE, DEFAULT_ON_NO_PICTURE, flags));
  g_object_class_install_property(
      gobject_class, PROP_MAX_PICTURE_PIXELS,
      g_param_spec_int64("max-picture-pixels", "Max picture pixels",
                         "Most pixels a JPEG may declare to be decoded (0: the library's "
                         "default, the larger of 8 frames and 8192 x 8192)",
                         0, G_MAXINT64, 0, flags));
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
  /* JPEG input can have the same caps as the output. With passthrough on, such frames would be
     sent on without being zoomed. */
  trans_class->passthrough_on_same_caps = FALSE;

  GST_DEBUG_CATEGORY_INIT(gst_jpeg_zoom_debug, "jpegzoom", 0, "JPEG zoom");
}

/* GObject zero-fills the instance first, so left, top and max_picture_pixels start at 0 and the
   job's pointers at NULL, which the first clear in jpeg_zoom_frame_job_init relies on. */
static void gst_jpeg_zoom_init(GstJpegZoom *self) {
  self->zoom = DEFAULT_ZOOM;
  self->crop_width = DEFAULT_CROP_WIDTH;
  self->input_range = DEFAULT_INPUT_RANGE;
  self->on_no_picture = DEFAULT_ON_NO_PICTURE;
  self->post_messages = DEFAULT_POST_MESSAGES;
}
