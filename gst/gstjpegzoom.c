/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * jpegzoom: zooms each YUY2 frame or JPEG of a stream into a JPEG of the same
 * size, timestamps passed through.
 *
 *   gst-launch-1.0 videotestsrc ! video/x-raw,format=YUY2,width=1280,height=720 !
 *       jpegzoom zoom=2 ! jpegdec ! autovideosink
 *   gst-launch-1.0 filesrc location=in.mjpeg ! jpegzoom zoom=2 ! multifilesink
 */
#include "gstjpegzoom.h"

#include "gstjpegzoom_frames.h"

/* Defines the jpegzoom element on top of GstBaseTransform: its pad templates, its properties and
   the translation of caps between its two pads. The work on the frames is hooked in from the
   frames module, which class_init calls to fill in the transform class and finalize calls to
   release what it holds. Both sides meet in the GstJpegZoom instance, whose settings and last seen
   header size are accessed here under the object lock, since the application and the streaming
   thread may touch them at the same time. */
GST_DEBUG_CATEGORY(gst_jpeg_zoom_debug);
#define GST_CAT_DEFAULT gst_jpeg_zoom_debug

/* GObject reserves property id 0, so PROP_0 only holds that place and the real ids start at 1. */
enum {
  PROP_0,
  PROP_ZOOM,
  PROP_CROP_WIDTH,
  PROP_LEFT,
  PROP_TOP,
  PROP_INPUT_RANGE,
  PROP_ON_NO_PICTURE,
  PROP_MAX_PICTURE_PIXELS,
  PROP_MAX_SCANS,
  PROP_POST_MESSAGES,
};

/* Used both in the property specs and in gst_jpeg_zoom_init, so that the advertised default and
   the initial value cannot drift apart. */
#define DEFAULT_ZOOM 1.0
#define DEFAULT_CROP_WIDTH 0
#define DEFAULT_INPUT_RANGE GST_JPEG_ZOOM_RANGE_AUTO
#define DEFAULT_ON_NO_PICTURE GST_JPEG_ZOOM_NO_PICTURE_BLACK
#define DEFAULT_POST_MESSAGES FALSE

#define GST_TYPE_JPEG_ZOOM_RANGE (gst_jpeg_zoom_range_get_type())
static GType gst_jpeg_zoom_range_get_type(void) {
  static GType type = 0;
  /* GObject keeps a pointer to this table rather than a copy, so it must stay static. The last
     string of an entry is the nick that gst-launch accepts, as in input-range=limited, and the
     zero entry ends the table. */
  static const GEnumValue values[] = {
      {GST_JPEG_ZOOM_RANGE_FULL, "Full range (0-255), encoded as it is", "full"},
      {GST_JPEG_ZOOM_RANGE_LIMITED, "Limited range (Y 16-235, chroma 16-240), expanded to full",
       "limited"},
      {GST_JPEG_ZOOM_RANGE_AUTO,
       "As the caps' colorimetry says for YUY2 (GStreamer's default: limited); full for JPEG",
       "auto"},
      {0, NULL, NULL},
  };
  /* Two threads may ask for the type at once: one registers it while the other waits, since
     registering the same name twice fails. Later calls skip straight to the return. */
  if (g_once_init_enter(&type))
    g_once_init_leave(&type, g_enum_register_static("GstJpegZoomRange", values));
  return type;
}

#define GST_TYPE_JPEG_ZOOM_NO_PICTURE (gst_jpeg_zoom_no_picture_get_type())
static GType gst_jpeg_zoom_no_picture_get_type(void) {
  static GType type = 0;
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

/* Any JPEG: its size, when the caps leave it out, is each frame's own. */
static GstStaticPadTemplate sink_template = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("image/jpeg; video/x-raw, format = (string) YUY2, " FRAME_SIZE_CAPS));

/* The size range here is what downstream sees when neither the input caps nor a frame has given a
   size yet. */
static GstStaticPadTemplate src_template = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("image/jpeg, " FRAME_SIZE_CAPS ", parsed = (boolean) true"));

/* Also generates the static gst_jpeg_zoom_parent_class, which finalize and class_init rely on. */
G_DEFINE_TYPE(GstJpegZoom, gst_jpeg_zoom, GST_TYPE_BASE_TRANSFORM);
/* With rank NONE, autopluggers such as decodebin do not pick the element by themselves; a pipeline
   has to name it. */
GST_ELEMENT_REGISTER_DEFINE(jpegzoom, "jpegzoom", GST_RANK_NONE, GST_TYPE_JPEG_ZOOM);

/* The fields that describe the picture rather than its coding. */
static const gchar *const picture_fields[] = {"width", "height", "framerate", "pixel-aspect-ratio"};

/* Only fixed values: downstream's ranges are this element's own template,
 * and a source that can give anything (multifilesrc) would fixate them to a
 * size no frame has. */
static GstStructure *structure_with_picture_fields(const gchar *name, const GstStructure *from,
                                                   gboolean fixed_only) {
  /* Starting from an empty structure drops whatever is not in picture_fields, such as the raw
     format or the colorimetry, which would be wrong on the other pad. The caller owns the result. */
  GstStructure *to = gst_structure_new_empty(name);
  for (guint i = 0; i < G_N_ELEMENTS(picture_fields); ++i) {
    const GValue *value = gst_structure_get_value(from, picture_fields[i]);
    /* With fixed_only, a width of 1280 is copied but a width of [ 2, 65534 ] is left out, which
       leaves that field unconstrained. */
    if (value != NULL && (!fixed_only || gst_value_is_fixed(value)))
      gst_structure_set_value(to, picture_fields[i], value);
  }
  return to;
}

/* JPEG caps without a size take the one of the frames seen. */
static void complete_with_header_size(GstJpegZoom *self, GstStructure *jpeg) {
  /* A range counts as a size here, because only the presence of the fields is tested. If just one
     of the two is there, both are replaced below, so that they come from the same frame. */
  if (gst_structure_has_field(jpeg, "width") && gst_structure_has_field(jpeg, "height")) return;
  /* Width and height are copied under one lock, so that a size changing meanwhile cannot give the
     width of one frame with the height of another. */
  GST_OBJECT_LOCK(self);
  const gint32 width = self->header_width, height = self->header_height;
  GST_OBJECT_UNLOCK(self);
  /* A width of 0 means that no header size is known yet; the caps then stay without a size instead
     of claiming 0 x 0. */
  if (width > 0)
    gst_structure_set(jpeg, "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, NULL);
}

/* Output is always a JPEG of the input's size; input can be either format. */
static GstCaps *gst_jpeg_zoom_transform_caps(GstBaseTransform *trans, GstPadDirection direction,
                                             GstCaps *caps, GstCaps *filter) {
  GstJpegZoom *self = GST_JPEG_ZOOM(trans);
  GstCaps *result = gst_caps_new_empty();
  for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
    const GstStructure *from = gst_caps_get_structure(caps, i);
    /* The direction names the pad that the given caps belong to, so sink caps are turned into what
       the source pad can send, and source caps into what the sink pad can take. */
    if (direction == GST_PAD_SINK) {
      GstStructure *jpeg = structure_with_picture_fields("image/jpeg", from, FALSE);
      /* For example, image/jpeg without a size, after a 640 x 480 header, becomes image/jpeg,
         width=640, height=480, parsed=true. Raw video is left as it is. */
      if (gst_structure_has_name(from, "image/jpeg")) complete_with_header_size(self, jpeg);
      gst_structure_set(jpeg, "parsed", G_TYPE_BOOLEAN, TRUE, NULL);
      /* Merging takes ownership of both the caps and the structure and may return different caps,
         so the result must be reassigned and the structure not used or freed afterwards. A
         structure already covered by the result is not added again. */
      result = gst_caps_merge_structure(result, jpeg);
    } else {
      /* JPEG goes in before YUY2, so it comes first in the order of preference. The parsed field
         is not asked for on this side, so a source of unparsed JPEG can link too. */
      result =
          gst_caps_merge_structure(result, structure_with_picture_fields("image/jpeg", from, TRUE));
      /* Ranges are kept for raw video, unlike for JPEG above: the size of a YUY2 frame can only
         come from its caps, so downstream's limits have to reach the source. */
      GstStructure *raw = structure_with_picture_fields("video/x-raw", from, FALSE);
      gst_structure_set(raw, "format", G_TYPE_STRING, "YUY2", NULL);
      result = gst_caps_merge_structure(result, raw);
    }
  }
  if (filter != NULL) {
    /* With the filter first and INTERSECT_FIRST, the result follows the filter's order of
       preference. The intersection is a new reference and consumes neither argument, hence the
       unref of the unfiltered caps; the caller owns what is returned. */
    GstCaps *filtered = gst_caps_intersect_full(filter, result, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(result);
    result = filtered;
  }
  GST_DEBUG_OBJECT(trans, "%s %" GST_PTR_FORMAT " -> %" GST_PTR_FORMAT,
                   direction == GST_PAD_SINK ? "sink" : "src", caps, result);
  return result;
}

/* GObject has checked the value against the ranges of the property spec before this runs, so the
   value is stored without further tests. Whether a window fits cannot be judged here, as that
   depends on the frame. */
static void gst_jpeg_zoom_set_property(GObject *object, guint prop_id, const GValue *value,
                                       GParamSpec *pspec) {
  GstJpegZoom *self = GST_JPEG_ZOOM(object);
  GST_OBJECT_LOCK(self);
  switch (prop_id) {
    case PROP_ZOOM:
      self->window.zoom = g_value_get_double(value);
      break;
    case PROP_CROP_WIDTH:
      self->window.crop_width = g_value_get_int(value);
      break;
    case PROP_LEFT:
      self->window.left = g_value_get_int(value);
      break;
    case PROP_TOP:
      self->window.top = g_value_get_int(value);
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
    case PROP_MAX_SCANS:
      self->max_scans = g_value_get_int(value);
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

/* Gives back the stored settings, not the window a frame ends up with: a left of 101 reads as 101
   although the window starts at an even pixel. */
static void gst_jpeg_zoom_get_property(GObject *object, guint prop_id, GValue *value,
                                       GParamSpec *pspec) {
  GstJpegZoom *self = GST_JPEG_ZOOM(object);
  GST_OBJECT_LOCK(self);
  switch (prop_id) {
    case PROP_ZOOM:
      g_value_set_double(value, self->window.zoom);
      break;
    case PROP_CROP_WIDTH:
      g_value_set_int(value, self->window.crop_width);
      break;
    case PROP_LEFT:
      g_value_set_int(value, self->window.left);
      break;
    case PROP_TOP:
      g_value_set_int(value, self->window.top);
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
    case PROP_MAX_SCANS:
      g_value_set_int(value, self->max_scans);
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

/* The element's own frame state goes first, while the instance is still whole. The parent's
   finalize must come last, as it releases the base object; without it that part would leak. */
static void gst_jpeg_zoom_finalize(GObject *object) {
  gst_jpeg_zoom_frames_clear(GST_JPEG_ZOOM(object));
  G_OBJECT_CLASS(gst_jpeg_zoom_parent_class)->finalize(object);
}

static void install_window_properties(GObjectClass *gobject_class) {
  /* A GstController may animate these; a window that does not fit the frame
   * at some moment is moved inside it for that frame. */
  const GParamFlags flags = G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING |
                            GST_PARAM_CONTROLLABLE;
  /* At a width of 1280, a zoom of 3 asks for a window of 1280 / 3 = 426.67, so 427 pixels. The
     minimum of 1 keeps the window from being wider than the frame. */
  g_object_class_install_property(
      gobject_class, PROP_ZOOM,
      g_param_spec_double(
          "zoom", "Zoom",
          "Enlargement factor: the window is the frame's width divided by it, rounded to "
          "the nearest pixel (used when crop-width is 0)",
          1.0, 65535.0, DEFAULT_ZOOM, flags));
  /* The upper limit is the widest frame the pad templates allow. */
  g_object_class_install_property(
      gobject_class, PROP_CROP_WIDTH,
      g_param_spec_int("crop-width", "Crop width",
                       "Width in pixels of the window stretched over the frame (0: from zoom; "
                       "at most the frame's width)",
                       0, 65534, DEFAULT_CROP_WIDTH, flags));
  g_object_class_install_property(
      gobject_class, PROP_LEFT,
      g_param_spec_int("left", "Left",
                       "Left edge of the window in pixels (rounded down to even; lowered for a "
                       "frame the window would not fit)",
                       0, 65534, 0, flags));
  /* 65534 is the last row of the tallest frame, 65535 rows counted from 0. */
  g_object_class_install_property(
      gobject_class, PROP_TOP,
      g_param_spec_int("top", "Top",
                       "Top edge of the window in pixels (lowered for a frame the window would "
                       "not fit)",
                       0, 65534, 0, flags));
}

static void install_properties(GObjectClass *gobject_class) {
  install_window_properties(gobject_class);
  /* These can change while playing, but lack the CONTROLLABLE flag of the window properties, so a
     GstController cannot animate them. */
  const GParamFlags flags = G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING;
  g_object_class_install_property(
      gobject_class, PROP_INPUT_RANGE,
      g_param_spec_enum("input-range", "Input range", "Range of the input's samples",
                        GST_TYPE_JPEG_ZOOM_RANGE, DEFAULT_INPUT_RANGE, flags));
  g_object_class_install_property(
      gobject_class, PROP_ON_NO_PICTURE,
      g_param_spec_enum("on-no-picture", "On no picture",
                        "What a JPEG frame without a picture (or with one over max-picture-pixels "
                        "or max-scans) becomes",
                        GST_TYPE_JPEG_ZOOM_NO_PICTURE, DEFAULT_ON_NO_PICTURE, flags));
  /* The minimum of 0 keeps negative limits out, so 0 is the single value that selects the
     library's default. */
  g_object_class_install_property(
      gobject_class, PROP_MAX_PICTURE_PIXELS,
      g_param_spec_int64("max-picture-pixels", "Max picture pixels",
                         "Most pixels a JPEG may declare to be decoded (0: the library's "
                         "default, the larger of 8 frames and 8192 x 8192)",
                         0, G_MAXINT64, 0, flags));
  g_object_class_install_property(
      gobject_class, PROP_MAX_SCANS,
      g_param_spec_int("max-scans", "Max scans",
                       "Most scans a JPEG may hold to be decoded (0: the library's default, 100)",
                       0, G_MAXINT32, 0, flags));
  g_object_class_install_property(
      gobject_class, PROP_POST_MESSAGES,
      g_param_spec_boolean(
          "post-messages", "Post messages",
          "Post a jpegzoom-frame element message for every frame, not only for frames "
          "that did not zoom cleanly",
          DEFAULT_POST_MESSAGES, flags));
}

static void gst_jpeg_zoom_class_init(GstJpegZoomClass *klass) {
  GObjectClass *gobject_class = G_OBJECT_CLASS(klass);
  GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
  GstBaseTransformClass *trans_class = GST_BASE_TRANSFORM_CLASS(klass);

  /* The accessors must be set before install_properties, because GObject refuses a readable or
     writable property on a class that has no function to serve it. */
  gobject_class->set_property = gst_jpeg_zoom_set_property;
  gobject_class->get_property = gst_jpeg_zoom_get_property;
  gobject_class->finalize = gst_jpeg_zoom_finalize;
  install_properties(gobject_class);

  /* GstBaseTransform creates the pads of each instance from the class's templates named "sink" and
     "src", so both must be added here under those names. */
  gst_element_class_add_static_pad_template(element_class, &sink_template);
  gst_element_class_add_static_pad_template(element_class, &src_template);
  gst_element_class_set_static_metadata(
      element_class, "JPEG zoom", "Filter/Converter/Video/Image",
      "Zooms a window of each YUY2 frame or JPEG to the full frame and encodes it as JPEG",
      "The 7318JPEGZoom developers");

  trans_class->transform_caps = GST_DEBUG_FUNCPTR(gst_jpeg_zoom_transform_caps);
  /* JPEG input can have the same caps as the output. Passthrough would then forward the frames
     without zooming them. */
  trans_class->passthrough_on_same_caps = FALSE;
  /* The parent class pointer is static to this file, so it is handed over as an argument. */
  gst_jpeg_zoom_frames_class_init(trans_class,
                                  GST_BASE_TRANSFORM_CLASS(gst_jpeg_zoom_parent_class));

  GST_DEBUG_CATEGORY_INIT(gst_jpeg_zoom_debug, "jpegzoom", 0, "JPEG zoom");
}

/* GObject does not apply a spec's default to an ordinary property, so the defaults are set here.
   The remaining settings and the header size rely on the instance memory being zeroed: 0 is the
   default of left, top and both limits, and stands for a header size not yet known. */
static void gst_jpeg_zoom_init(GstJpegZoom *self) {
  self->window.zoom = DEFAULT_ZOOM;
  self->window.crop_width = DEFAULT_CROP_WIDTH;
  self->input_range = DEFAULT_INPUT_RANGE;
  self->on_no_picture = DEFAULT_ON_NO_PICTURE;
  self->post_messages = DEFAULT_POST_MESSAGES;
}
