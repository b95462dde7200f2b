/* SPDX-License-Identifier: BSD-3-Clause */
#include "gstjpegzoom_frames.h"

#include <string.h>

/* Turns JPEG or YUY2 input buffers into zoomed JPEG buffers as the streaming half of a
   GstBaseTransform element. Caps arrive in the sink event handler, and set_caps sizes the frame
   job. A submitted buffer is either queued as one frame or its bytes go to the stream splitter,
   and generate_output then produces at most one output buffer per call. The JPEG and YUY2 paths
   both sync controlled properties, copy the settings into the job, zoom, and end in finish_frame.
   JPEG caps that lack a size are kept back, with the events behind them, until a frame header
   gives one. */
#define GST_CAT_DEFAULT gst_jpeg_zoom_debug

/* Set by gst_jpeg_zoom_frames_class_init. The overrides below chain up through it, and
   negotiate_header_size and send_held_events use it to hand events straight to GstBaseTransform,
   past this element's own event handler. */
static GstBaseTransformClass *parent_class;

/* What the frame's outcome does, read with its window. */
typedef struct {
  gint on_no_picture;
  gboolean post_messages;
} JpegZoomOutcomeSettings;

/* Controlled properties take their values at the frame's stream time, as
 * GStreamer's own filters do. */
static void sync_controlled_properties(GstJpegZoom *self, GstClockTime pts) {
  const GstSegment *segment = &GST_BASE_TRANSFORM(self)->segment;
  /* Without a valid timestamp or a time segment there is no stream time to look values up at, so
     the properties keep the values they have. */
  if (!GST_CLOCK_TIME_IS_VALID(pts) || segment->format != GST_FORMAT_TIME) return;
  /* With a segment that starts at 10 s for stream time 0, played at normal rate, a pts of 12 s
     gives 2 s. A pts outside the segment gives no valid stream time and leaves the properties
     alone. */
  const GstClockTime stream_time = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts);
  if (GST_CLOCK_TIME_IS_VALID(stream_time)) gst_object_sync_values(GST_OBJECT(self), stream_time);
}

/* The window and options of the next frame, all from one moment. */
static JpegZoomOutcomeSettings take_settings(GstJpegZoom *self) {
  JpegZoomFrameJob *job = &self->job;
  /* One lock spans all the reads, so a property change from another thread lands wholly before or
     wholly after this frame. The streaming thread alone uses the job, which can then be read
     without the lock. */
  GST_OBJECT_LOCK(self);
  const JpegZoomWindow window = jpeg_zoom_window_fit(&self->window, job->width, job->height);
  job->left = window.left;
  job->top = window.top;
  job->crop_width = window.crop_width;
  /* The full and limited values of GstJpegZoomRange equal the ZOOM_RANGE_ constants, so they go
     into the job unconverted. Auto has no such counterpart and must be replaced by the range
     set_caps found. */
  job->input_range =
      self->input_range == GST_JPEG_ZOOM_RANGE_AUTO ? self->caps_range : self->input_range;
  job->max_picture_pixels = self->max_picture_pixels;
  job->max_scans = self->max_scans;
  /* Returned by value because the outcome is handled after the zoom, when the properties may
     already have changed. */
  const JpegZoomOutcomeSettings settings = {self->on_no_picture, self->post_messages};
  /* The requested left is rounded down to even before the comparison, so rounding by itself does
     not count as a move: a request of 101 fitted at 100 logs nothing, while one fitted at 80 does. */
  const gboolean moved = window.left != (self->window.left & ~1) || window.top != self->window.top;
  GST_OBJECT_UNLOCK(self);
  if (moved)
    GST_DEBUG_OBJECT(self, "window moved inside the %d x %d frame: left %d, top %d, width %d",
                     job->width, job->height, window.left, window.top, window.crop_width);
  return settings;
}

static JpegZoomFrameTiming timing_of(GstBuffer *buffer) {
  const JpegZoomFrameTiming timing = {GST_BUFFER_PTS(buffer), GST_BUFFER_DTS(buffer),
                                      GST_BUFFER_DURATION(buffer), GST_BUFFER_OFFSET(buffer)};
  return timing;
}

/* Reads the window from the job, so it must run after take_settings for the message to describe
   the frame at hand. The exception is frame_without_size, which posts before any window has been
   fitted. */
static void post_frame_message(GstJpegZoom *self, const JpegZoomFrameTiming *timing,
                               const ZoomResult *result) {
  const JpegZoomFrameJob *job = &self->job;
  /* The values are variadic, so each must have exactly the width its GType names; pts and offset
     are 64-bit and go in unscaled, with an unset pts appearing as GST_CLOCK_TIME_NONE. */
  GstStructure *s = gst_structure_new(
      "jpegzoom-frame", "status", G_TYPE_STRING, jpeg_zoom_frame_status_name(result->status),
      "status-code", G_TYPE_INT, result->status, "length", G_TYPE_INT, result->jpegLength,
      "picture-width", G_TYPE_INT, result->pictureWidth, "picture-height", G_TYPE_INT,
      result->pictureHeight, "picture-layout", G_TYPE_STRING,
      jpeg_zoom_frame_layout_name(result->pictureLayout), "window-left", G_TYPE_INT, job->left,
      "window-top", G_TYPE_INT, job->top, "window-width", G_TYPE_INT, job->crop_width, "timestamp",
      G_TYPE_UINT64, timing->pts, "offset", G_TYPE_UINT64, timing->offset, NULL);
  /* The message takes over the structure and posting takes over the message, so nothing is freed
     here. */
  gst_element_post_message(GST_ELEMENT(self), gst_message_new_element(GST_OBJECT(self), s));
}

/* A JPEG the limits keep from being decoded: too many pixels or scans. */
static gboolean is_refused(gint32 status) {
  return status == ZOOM_STATUS_PICTURE_TOO_LARGE || status == ZOOM_STATUS_TOO_MANY_SCANS;
}

/* Wider than is_refused: it also covers input in which no picture was found. Both lead to
   on-no-picture, but a refused picture still counts as JPEG when the stream ends. */
static gboolean has_no_picture(gint32 status) {
  return status == ZOOM_STATUS_NO_PICTURE || is_refused(status);
}

static GstFlowReturn stop_for_no_picture(GstJpegZoom *self, gint32 status) {
  GST_ELEMENT_ERROR(self, STREAM, DECODE, (NULL),
                    ("a JPEG frame holds no picture (%s)", jpeg_zoom_frame_status_name(status)));
  return GST_FLOW_ERROR;
}

/* A frame without a picture, as on-no-picture says. */
static GstFlowReturn handle_no_picture(GstJpegZoom *self, gint on_no_picture, ZoomResult *result) {
  switch (on_no_picture) {
    case GST_JPEG_ZOOM_NO_PICTURE_DROP:
      /* The caller gets no buffer with this. GstBaseTransform treats the code as a skipped frame,
         not as a failure, and zoom_next_split_frame moves on to the next frame. */
      return GST_BASE_TRANSFORM_FLOW_DROPPED;
    case GST_JPEG_ZOOM_NO_PICTURE_ERROR:
      return stop_for_no_picture(self, result->status);
    default:
      /* A refused picture has no stream yet: an empty input gives the same
       * black frame as one without a picture. */
      if (is_refused(result->status)) {
        /* Runs the job a second time with the same size and window, which refills the job's output
           for finish_frame to copy. */
        const ZoomResult black = jpeg_zoom_frame_jpeg(&self->job, NULL, 0);
        result->jpegLength = black.status >= 0 ? black.jpegLength : 0;
        /* On success the refused status stays in place, and finish_frame lets it pass. On failure
           the new status replaces it, so that finish_frame reports an error instead of sending an
           empty buffer. */
        if (black.status < 0) *result = black;
      }
      return GST_FLOW_OK;
  }
}

/* The frame's message, what on-no-picture says, and the output buffer with
 * the input's timing (and flags, from a whole input buffer). */
static GstFlowReturn finish_frame(GstJpegZoom *self, const JpegZoomOutcomeSettings *settings,
                                  ZoomResult *result, GstBuffer *inbuf,
                                  const JpegZoomFrameTiming *timing, GstBuffer **outbuf) {
  /* Posted before on-no-picture is applied, so the message carries the status and length of the
     first attempt, even for a frame then dropped or made black. Any status other than OK is posted
     even with post_messages off. */
  if (settings->post_messages || result->status != ZOOM_STATUS_OK)
    post_frame_message(self, timing, result);
  GstFlowReturn flow = GST_FLOW_OK;
  if (has_no_picture(result->status))
    flow = handle_no_picture(self, settings->on_no_picture, result);
  /* Refused statuses are exempt because handle_no_picture has already put a black frame in the
     job's output for them. A negative status that reaches this point otherwise has no JPEG to
     send. */
  if (flow == GST_FLOW_OK && result->status < 0 && !is_refused(result->status)) {
    GST_ELEMENT_ERROR(
        self, STREAM, ENCODE, (NULL),
        ("no JPEG for this %d x %d frame: %s (window left %d, top %d, width %d)", self->job.width,
         self->job.height, jpeg_zoom_frame_status_name(result->status), self->job.left,
         self->job.top, self->job.crop_width));
    flow = GST_FLOW_ERROR;
  }
  if (flow != GST_FLOW_OK) return flow;
  *outbuf = gst_buffer_new_memdup(self->job.out, (gsize)result->jpegLength);
  if (inbuf != NULL) {
    /* A size of -1 means up to the end of the input, but with these flags just the metadata is
       copied and the JPEG bytes stay as they are. */
    gst_buffer_copy_into(*outbuf, inbuf, GST_BUFFER_COPY_FLAGS | GST_BUFFER_COPY_TIMESTAMPS, 0, -1);
  } else {
    /* A frame out of the splitter may span several input buffers, so there is no single one to
       copy from and the timing recorded for it is used. */
    GST_BUFFER_PTS(*outbuf) = timing->pts;
    GST_BUFFER_DTS(*outbuf) = timing->dts;
    GST_BUFFER_DURATION(*outbuf) = timing->duration;
  }
  return GST_FLOW_OK;
}

/* The library reads the frame where it lies unless its rows are padded. */
static gboolean zoom_yuy2_input(GstJpegZoom *self, GstBuffer *inbuf, ZoomResult *result) {
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &self->input_info, inbuf, GST_MAP_READ)) return FALSE;
  /* YUY2 takes two bytes per pixel, so a 640-pixel row holds 1280 bytes. The cast comes first to
     do the multiplication in gsize. */
  const gsize row_bytes = (gsize)2 * self->job.width;
  const guint8 *src = GST_VIDEO_FRAME_PLANE_DATA(&frame, 0);
  const gint stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
  if ((gsize)stride == row_bytes) {
    *result = jpeg_zoom_frame_yuy2(&self->job, src, row_bytes * self->job.height);
  } else if (jpeg_zoom_frame_job_frame(&self->job) != NULL) {
    /* Closes the gaps between rows: with a width of 640 and a stride of 1536, row 1 is read at
       byte 1536 and written at byte 1280. The padding itself is not copied. */
    for (gint y = 0; y < self->job.height; ++y)
      memcpy(self->job.frame + y * row_bytes, src + (gsize)y * stride, row_bytes);
    *result = jpeg_zoom_frame_yuy2(&self->job, self->job.frame, row_bytes * self->job.height);
  } else {
    /* The mapping worked, so the function still returns TRUE; the failure travels in the status
       and finish_frame turns it into the element error. */
    result->status = ZOOM_STATUS_NO_MEMORY;
  }
  gst_video_frame_unmap(&frame);
  return TRUE;
}

static GstFlowReturn cannot_map(GstJpegZoom *self, GstBuffer *inbuf) {
  GST_ELEMENT_ERROR(
      self, RESOURCE, READ, (NULL),
      ("cannot map the input buffer of %" G_GSIZE_FORMAT " bytes", gst_buffer_get_size(inbuf)));
  return GST_FLOW_ERROR;
}

static GstFlowReturn zoom_yuy2_buffer(GstJpegZoom *self, GstBuffer *inbuf, GstBuffer **outbuf) {
  const JpegZoomFrameTiming timing = timing_of(inbuf);
  sync_controlled_properties(self, timing.pts);
  /* Has to follow the property sync, or the frame would be zoomed with the window of the previous
     one. */
  const JpegZoomOutcomeSettings settings = take_settings(self);
  ZoomResult result = {0};
  if (!zoom_yuy2_input(self, inbuf, &result)) return cannot_map(self, inbuf);
  return finish_frame(self, &settings, &result, inbuf, &timing, outbuf);
}

/* Until the first frame gives the caps a size, the events that must follow
 * the caps (the segment, tags) wait. */
static gboolean holds_events_back(const GstJpegZoom *self, const GstEvent *event) {
  /* Event types are numbered in the order they must come in. */
  return self->size_from_headers && self->job.out == NULL && GST_EVENT_IS_SERIALIZED(event) &&
         GST_EVENT_TYPE(event) > GST_EVENT_CAPS && GST_EVENT_TYPE(event) != GST_EVENT_EOS;
}

static void send_held_events(GstJpegZoom *self) {
  /* The list is detached before anything is sent. Each sink_event call takes over its event, which
     is why just the list nodes are freed afterwards. */
  GList *events = g_steal_pointer(&self->held_events);
  for (GList *e = events; e != NULL; e = e->next)
    parent_class->sink_event(GST_BASE_TRANSFORM(self), GST_EVENT(e->data));
  g_list_free(events);
}

static void drop_held_events(GstJpegZoom *self) {
  g_list_free_full(g_steal_pointer(&self->held_events), (GDestroyNotify)gst_event_unref);
}

/* Frames of caps without a size are zoomed at their frame header's size
 * (the width rounded down to even, as the library takes it), and the output
 * caps follow it. The caps event goes to GstBaseTransform as if upstream
 * had sent the size. */
static gboolean negotiate_header_size(GstJpegZoom *self, gint32 width, gint32 height) {
  /* Rounded before the comparison, since the job holds the even width: a 641 x 480 header matches
     a 640 x 480 job and needs no new caps. */
  width &= ~1;
  /* The size alone is not enough: new caps may differ in other fields while the frames stay the
     same size, and caps_changed forces them through once. */
  if (!self->caps_changed && width == self->job.width && height == self->job.height) return TRUE;
  GST_INFO_OBJECT(self, "the frames are %d x %d now", width, height);
  /* Stored before the caps event goes out, so that caps queries during negotiation see the new
     size, and unlocked again because those queries take the same lock. */
  GST_OBJECT_LOCK(self);
  self->header_width = width;
  self->header_height = height;
  GST_OBJECT_UNLOCK(self);
  GstCaps *caps = gst_caps_copy(self->sizeless_caps);
  gst_caps_set_simple(caps, "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, NULL);
  /* Runs set_caps for the new size, which sets up the job again. The event holds its own reference
     to the caps, so this one is released whatever the result. */
  const gboolean negotiated =
      parent_class->sink_event(GST_BASE_TRANSFORM(self), gst_event_new_caps(caps));
  gst_caps_unref(caps);
  if (!negotiated) {
    GST_ELEMENT_ERROR(
        self, CORE, NEGOTIATION, (NULL),
        ("cannot send JPEG frames of %d x %d on (a frame header's size)", width, height));
    return FALSE;
  }
  /* Cleared on success alone, so after a failure the next frame negotiates again. The held events
     go out after this, as they must come behind the caps. */
  self->caps_changed = FALSE;
  send_held_events(self);
  return TRUE;
}

/* No size to make a black frame of: neither the caps nor any frame so far
 * gave one. */
static GstFlowReturn frame_without_size(GstJpegZoom *self, const JpegZoomFrameTiming *timing) {
  GST_OBJECT_LOCK(self);
  const gint on_no_picture = self->on_no_picture;
  GST_OBJECT_UNLOCK(self);
  ZoomResult result = {0};
  result.status = ZOOM_STATUS_NO_PICTURE;
  /* Posted whatever post_messages says, as finish_frame does for a status that is not OK. */
  post_frame_message(self, timing, &result);
  if (on_no_picture == GST_JPEG_ZOOM_NO_PICTURE_ERROR)
    return stop_for_no_picture(self, result.status);
  /* The black setting ends here too, since a black frame needs dimensions; it behaves like drop
     until some header gives a size. */
  return GST_BASE_TRANSFORM_FLOW_DROPPED;
}

static GstFlowReturn zoom_jpeg_frame(GstJpegZoom *self, const guint8 *data, gsize size,
                                     gint32 header_width, gint32 header_height, GstBuffer *inbuf,
                                     const JpegZoomFrameTiming *timing, GstBuffer **outbuf) {
  /* A whole frame was already negotiated on submission, so the call here returns at once; a split
     frame is negotiated here. If a later header gives no size, the last negotiated size stays in
     use. */
  if (self->size_from_headers) {
    if (header_width > 0 && header_height > 0) {
      if (!negotiate_header_size(self, header_width, header_height)) return GST_FLOW_NOT_NEGOTIATED;
    } else if (self->job.out == NULL) {
      return frame_without_size(self, timing);
    }
  }
  /* After the held segment has come through. */
  sync_controlled_properties(self, timing->pts);
  const JpegZoomOutcomeSettings settings = take_settings(self);
  ZoomResult result = jpeg_zoom_frame_jpeg(&self->job, data, size);
  /* A picture over a limit counts as JPEG although it was not decoded, so a stream of nothing but
     refused pictures does not end in the wrong-type error. */
  if (result.status != ZOOM_STATUS_NO_PICTURE && (result.status >= 0 || is_refused(result.status)))
    self->stream_had_jpeg = TRUE;
  return finish_frame(self, &settings, &result, inbuf, timing, outbuf);
}

/* A whole frame is zoomed where it lies in the input buffer. */
static GstFlowReturn zoom_jpeg_buffer(GstJpegZoom *self, GstBuffer *inbuf, GstBuffer **outbuf) {
  GstMapInfo map;
  if (!gst_buffer_map(inbuf, &map, GST_MAP_READ)) return cannot_map(self, inbuf);
  const JpegZoomFrameTiming timing = timing_of(inbuf);
  const GstFlowReturn flow = zoom_jpeg_frame(self, map.data, map.size, self->queued_header_width,
                                             self->queued_header_height, inbuf, &timing, outbuf);
  /* The frame is read in place, so the mapping has to last until zoom_jpeg_frame returns. */
  gst_buffer_unmap(inbuf, &map);
  return flow;
}

/* The next frame the splitter has whole, skipping those dropped. */
static GstFlowReturn zoom_next_split_frame(GstJpegZoom *self, GstBuffer **outbuf) {
  for (;;) {
    JpegZoomSplitFrame frame;
    JpegZoomFrameTiming timing;
    switch (jpeg_zoom_stream_input_pop(&self->stream, &frame, &timing)) {
      case JPEG_ZOOM_SPLIT_NEED_DATA:
        /* OK with outbuf still NULL is how both callers, GstBaseTransform and
           push_remaining_frames, learn that no complete frame is left for now. */
        return GST_FLOW_OK;
      case JPEG_ZOOM_SPLIT_TOO_LONG:
        GST_ELEMENT_ERROR(self, STREAM, DECODE, (NULL),
                          ("a JPEG frame runs past %" G_GSIZE_FORMAT " MiB, the most the decoder "
                           "takes",
                           JPEG_ZOOM_MAX_FRAME_BYTES >> 20));
        return GST_FLOW_ERROR;
      case JPEG_ZOOM_SPLIT_FRAME:
        break;
    }
    const GstFlowReturn flow = zoom_jpeg_frame(self, frame.data, frame.size, frame.width,
                                               frame.height, NULL, &timing, outbuf);
    /* Returning the dropped code would stop the caller's loop while complete frames may still wait
       in the splitter, so the loop here goes on until there is a buffer, an error or too little
       data. */
    if (flow != GST_BASE_TRANSFORM_FLOW_DROPPED) return flow;
  }
}

/* Buffers that are one frame each keep the default path (QoS, then
 * generate_output); the bytes of others go to the splitter. */
static GstFlowReturn gst_jpeg_zoom_submit_input_buffer(GstBaseTransform *trans, gboolean is_discont,
                                                       GstBuffer *inbuf) {
  GstJpegZoom *self = GST_JPEG_ZOOM(trans);
  /* The buffer is owned by this function from here on: chaining up passes it on, and every other
     way out has to unref it. */
  if (!self->input_is_jpeg) return parent_class->submit_input_buffer(trans, is_discont, inbuf);
  GstMapInfo map;
  if (!gst_buffer_map(inbuf, &map, GST_MAP_READ)) {
    const GstFlowReturn flow = cannot_map(self, inbuf);
    gst_buffer_unref(inbuf);
    return flow;
  }
  if (map.size > 0) self->stream_had_bytes = TRUE;
  gint32 width = 0, height = 0;
  /* While the splitter holds bytes, this buffer may continue an unfinished frame, so it must join
     them even if it looks like a frame by itself. Caps with parsed=true skip both tests. */
  const gboolean whole =
      self->whole_frames || (!jpeg_zoom_stream_input_holds_bytes(&self->stream) &&
                             jpeg_zoom_is_one_frame(map.data, map.size, &width, &height));
  if (!whole) {
    const gboolean pushed = jpeg_zoom_stream_input_push(&self->stream, inbuf, map.data, map.size);
    gst_buffer_unmap(inbuf, &map);
    gst_buffer_unref(inbuf);
    if (pushed) return GST_FLOW_OK;
    GST_ELEMENT_ERROR(self, RESOURCE, NO_SPACE_LEFT, (NULL), ("no memory to hold the stream"));
    return GST_FLOW_ERROR;
  }
  /* The whole-frame test above fills in the size, but parsed input skips it, so the header is read
     here. Where the caps gave a size, none is needed. */
  if (self->whole_frames && self->size_from_headers)
    jpeg_zoom_frame_header_size(map.data, map.size, &width, &height);
  gst_buffer_unmap(inbuf, &map);
  /* Kept for zoom_jpeg_buffer, which runs later from generate_output and gets just the queued
     buffer. */
  self->queued_header_width = width;
  self->queued_header_height = height;
  /* The default path needs the caps negotiated. */
  if (self->size_from_headers && width > 0 && height > 0 &&
      !negotiate_header_size(self, width, height)) {
    gst_buffer_unref(inbuf);
    return GST_FLOW_NOT_NEGOTIATED;
  }
  if (self->size_from_headers && self->job.out == NULL) {
    const JpegZoomFrameTiming timing = timing_of(inbuf);
    gst_buffer_unref(inbuf);
    const GstFlowReturn flow = frame_without_size(self, &timing);
    /* Reported as OK with nothing queued; generate_output then finds no buffer and the splitter is
       asked instead. */
    return flow == GST_BASE_TRANSFORM_FLOW_DROPPED ? GST_FLOW_OK : flow;
  }
  return parent_class->submit_input_buffer(trans, is_discont, inbuf);
}

/* One output per frame, of a size known only after the zoom: the whole
 * buffer cycle is done here rather than in prepare_output_buffer/transform.
 * GstBaseTransform calls it until it gives no buffer. */
static GstFlowReturn gst_jpeg_zoom_generate_output(GstBaseTransform *trans, GstBuffer **outbuf) {
  GstJpegZoom *self = GST_JPEG_ZOOM(trans);
  *outbuf = NULL;
  GstBuffer *inbuf = trans->queued_buf;
  if (inbuf == NULL) return self->input_is_jpeg ? zoom_next_split_frame(self, outbuf) : GST_FLOW_OK;
  /* Takes over the reference. Left in place, the same buffer would be zoomed again on the next
     call, which comes as long as buffers are returned. */
  trans->queued_buf = NULL;
  const GstFlowReturn flow = self->input_is_jpeg ? zoom_jpeg_buffer(self, inbuf, outbuf)
                                                 : zoom_yuy2_buffer(self, inbuf, outbuf);
  gst_buffer_unref(inbuf);
  return flow;
}

static gboolean gst_jpeg_zoom_set_caps(GstBaseTransform *trans, GstCaps *incaps, GstCaps *outcaps) {
  GstJpegZoom *self = GST_JPEG_ZOOM(trans);
  /* The output has the frame's size, also where the input caps had none. */
  const GstStructure *out = gst_caps_get_structure(outcaps, 0);
  gint width = 0, height = 0;
  if (!gst_structure_get_int(out, "width", &width) ||
      !gst_structure_get_int(out, "height", &height)) {
    GST_ERROR_OBJECT(self, "output caps without a frame size: %" GST_PTR_FORMAT, outcaps);
    return FALSE;
  }
  /* Used when input_range is auto. YUY2 caps change it to limited unless their colorimetry says 0
     to 255, so an unknown range counts as limited. */
  self->caps_range = ZOOM_RANGE_FULL; /* JPEG */
  if (!self->input_is_jpeg) {
    if (!gst_video_info_from_caps(&self->input_info, incaps)) {
      GST_ERROR_OBJECT(self, "unusable caps %" GST_PTR_FORMAT, incaps);
      return FALSE;
    }
    if (self->input_info.colorimetry.range != GST_VIDEO_COLOR_RANGE_0_255)
      self->caps_range = ZOOM_RANGE_LIMITED;
  }
  /* From here on job.out tells the rest of the code that a frame size is known, which ends the
     holding back of events. */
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

/* JPEG caps without a frame size wait for the first frame header. */
static gboolean take_input_caps(GstJpegZoom *self, GstEvent *event) {
  GstBaseTransform *trans = GST_BASE_TRANSFORM(self);
  GstCaps *caps = NULL;
  gst_event_parse_caps(event, &caps);
  const GstStructure *s = gst_caps_get_structure(caps, 0);
  gboolean parsed = FALSE;
  self->input_is_jpeg = gst_structure_has_name(s, "image/jpeg");
  self->whole_frames =
      self->input_is_jpeg && gst_structure_get_boolean(s, "parsed", &parsed) && parsed;
  /* Both fields must be there: caps with a width but no height still count as having no size. */
  self->size_from_headers = self->input_is_jpeg && !(gst_structure_has_field(s, "width") &&
                                                     gst_structure_has_field(s, "height"));
  if (!self->size_from_headers) return parent_class->sink_event(trans, event);
  GST_INFO_OBJECT(self, "JPEG caps without a frame size: each frame header gives it");
  /* Takes its own reference before the event is released, because the parsed caps belong to the
     event. */
  gst_caps_replace(&self->sizeless_caps, caps);
  self->caps_changed = TRUE;
  gst_event_unref(event);
  GST_OBJECT_LOCK(self);
  self->header_width = self->header_height = 0;
  GST_OBJECT_UNLOCK(self);
  /* Nothing to renegotiate before the first frame. */
  gst_pad_check_reconfigure(trans->srcpad);
  return TRUE;
}

/* The frames still in the splitter, at the end of the stream. */
static void push_remaining_frames(GstJpegZoom *self) {
  GstBaseTransform *trans = GST_BASE_TRANSFORM(self);
  /* Tells the splitter that no more bytes will come, so it must precede the loop below.
     GstBaseTransform asks for output after a buffer, not at the end of the stream, so the frames
     are pushed from here. */
  jpeg_zoom_stream_input_finish(&self->stream);
  GstBuffer *outbuf = NULL;
  while (zoom_next_split_frame(self, &outbuf) == GST_FLOW_OK && outbuf != NULL) {
    if (gst_pad_push(trans->srcpad, outbuf) != GST_FLOW_OK) break;
    /* The push took over the buffer. Without the reset, a last call that yields nothing would
       leave the old pointer and the loop would push it again. */
    outbuf = NULL;
  }
}

static gboolean end_of_stream(GstJpegZoom *self, GstEvent *event) {
  if (self->input_is_jpeg) {
    /* Comes before the end-of-stream event is passed on, since nothing may follow that event
       downstream. It also comes before the held events are dropped, as one of these frames may
       still supply the size that releases them. */
    push_remaining_frames(self);
    /* No frame gave the caps a size: a segment without caps would be wrong. */
    drop_held_events(self);
    /* An entirely empty stream ends without an error; bytes that never led to a picture are
       reported. */
    if (self->stream_had_bytes && !self->stream_had_jpeg) {
      GST_ELEMENT_ERROR(self, STREAM, WRONG_TYPE, ("No JPEG in the stream."),
                        ("the stream ended without a single JPEG picture"));
    }
  }
  return parent_class->sink_event(GST_BASE_TRANSFORM(self), event);
}

static gboolean gst_jpeg_zoom_sink_event(GstBaseTransform *trans, GstEvent *event) {
  GstJpegZoom *self = GST_JPEG_ZOOM(trans);
  /* Checked before the switch. Stream-start and flush-stop are numbered below caps and pass, and
     end-of-stream is exempt by name, so it can still push out what the splitter holds. */
  if (holds_events_back(self, event)) {
    self->held_events = g_list_append(self->held_events, event);
    return TRUE;
  }
  switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_CAPS:
      return take_input_caps(self, event);
    case GST_EVENT_FLUSH_STOP:
      /* Bytes from before the flush must not be joined to those after it, and the held events
         belong to the old position. The caps and the negotiated size stay. */
      jpeg_zoom_stream_input_reset(&self->stream);
      drop_held_events(self);
      break;
    case GST_EVENT_EOS:
      return end_of_stream(self, event);
    default:
      break;
  }
  return parent_class->sink_event(trans, event);
}

/* A source that cannot tell what it reads (filesrc, multifilesrc) sends no
 * caps at all: its bytes are taken for a JPEG stream. */
static gboolean gst_jpeg_zoom_start(GstBaseTransform *trans) {
  GstJpegZoom *self = GST_JPEG_ZOOM(trans);
  self->stream_had_bytes = self->stream_had_jpeg = FALSE;
  /* These are defaults: a caps event that comes before the first buffer overwrites them in
     take_input_caps. */
  self->input_is_jpeg = self->size_from_headers = TRUE;
  self->whole_frames = FALSE;
  GstCaps *jpeg = gst_caps_new_empty_simple("image/jpeg");
  gst_caps_take(&self->sizeless_caps, jpeg);
  /* Makes the first frame with a size send caps downstream, as no caps event may ever come from
     upstream. */
  self->caps_changed = TRUE;
  return jpeg_zoom_stream_input_init(&self->stream);
}

/* Releases what the streaming code holds, and gst_jpeg_zoom_stop runs it when streaming ends. The
   header size goes back to 0 x 0, so later caps queries do not see that of the last stream. */
void gst_jpeg_zoom_frames_clear(GstJpegZoom *self) {
  jpeg_zoom_frame_job_clear(&self->job);
  jpeg_zoom_stream_input_clear(&self->stream);
  gst_caps_replace(&self->sizeless_caps, NULL);
  drop_held_events(self);
  GST_OBJECT_LOCK(self);
  self->header_width = self->header_height = 0;
  GST_OBJECT_UNLOCK(self);
}

static gboolean gst_jpeg_zoom_stop(GstBaseTransform *trans) {
  gst_jpeg_zoom_frames_clear(GST_JPEG_ZOOM(trans));
  return TRUE;
}

void gst_jpeg_zoom_frames_class_init(GstBaseTransformClass *trans_class,
                                     GstBaseTransformClass *parent) {
  /* Must be stored before any instance handles data, because the functions installed below chain
     up through it. */
  parent_class = parent;
  trans_class->set_caps = GST_DEBUG_FUNCPTR(gst_jpeg_zoom_set_caps);
  trans_class->sink_event = GST_DEBUG_FUNCPTR(gst_jpeg_zoom_sink_event);
  trans_class->submit_input_buffer = GST_DEBUG_FUNCPTR(gst_jpeg_zoom_submit_input_buffer);
  trans_class->generate_output = GST_DEBUG_FUNCPTR(gst_jpeg_zoom_generate_output);
  trans_class->start = GST_DEBUG_FUNCPTR(gst_jpeg_zoom_start);
  trans_class->stop = GST_DEBUG_FUNCPTR(gst_jpeg_zoom_stop);
}
