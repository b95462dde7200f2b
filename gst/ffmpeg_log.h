/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * FFmpeg's log into GStreamer's debug log, category "jpegzoom-ffmpeg", at the
 * matching levels. FFmpeg's log callback is one per process: as GStreamer's
 * own FFmpeg-based plugins do, loading the plugin takes it over. FFmpeg's own
 * level (av_log_set_level) stays the host's and still filters first.
 */
#ifndef GST_JPEGZOOM_FFMPEG_LOG_H
#define GST_JPEGZOOM_FFMPEG_LOG_H

#include <glib.h>

G_BEGIN_DECLS

void jpeg_zoom_route_ffmpeg_log(void);

G_END_DECLS

#endif
