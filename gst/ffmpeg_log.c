/* SPDX-License-Identifier: BSD-3-Clause */
#include "ffmpeg_log.h"

#include <gst/gst.h>
#include <libavutil/log.h>
#include <stdio.h>
#include <string.h>

/* Turns FFmpeg log calls into entries of a GStreamer debug category, with the severity mapped and
   the sender's class and item names added. The category is created before the callback is
   installed, because the callback reads the category's threshold as soon as FFmpeg logs. */
GST_DEBUG_CATEGORY_STATIC(jpeg_zoom_ffmpeg_debug);

static GstDebugLevel gst_level_of(int level) {
  if (level <= AV_LOG_ERROR) return GST_LEVEL_ERROR;
  if (level <= AV_LOG_WARNING) return GST_LEVEL_WARNING;
  if (level <= AV_LOG_INFO) return GST_LEVEL_INFO;
  if (level <= AV_LOG_VERBOSE) return GST_LEVEL_DEBUG;
  if (level <= AV_LOG_DEBUG) return GST_LEVEL_LOG;
  return GST_LEVEL_TRACE;
}

static void log_to_gstreamer(void *context, int level, const char *format, va_list args) {
  if (level < 0) return; /* AV_LOG_QUIET */
  const GstDebugLevel gst_level = gst_level_of(level);
  /* Checked before formatting, so that an entry below the threshold costs little. */
  if (gst_level > gst_debug_category_get_threshold(jpeg_zoom_ffmpeg_debug)) return;
  char line[1024];
  vsnprintf(line, sizeof line, format, args);
  /* GStreamer ends each entry itself. */
  const size_t length = strlen(line);
  if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
  /* A context that FFmpeg logs for begins with a pointer to its AVClass, which this cast reads. */
  const AVClass *class = context != NULL ? *(AVClass *const *)context : NULL;
  gst_debug_log(jpeg_zoom_ffmpeg_debug, gst_level, "ffmpeg", class != NULL ? class->class_name : "",
                0, NULL, "[%s] %s", class != NULL ? class->item_name(context) : "ffmpeg", line);
}

void jpeg_zoom_route_ffmpeg_log(void) {
  GST_DEBUG_CATEGORY_INIT(jpeg_zoom_ffmpeg_debug, "jpegzoom-ffmpeg", 0,
                          "FFmpeg's log, from the decoder behind jpegzoom");
  av_log_set_callback(log_to_gstreamer);
}
