/* SPDX-License-Identifier: BSD-3-Clause */
#include "ffmpeg_log.h"
#include "gstjpegzoom.h"

/* Runs when GStreamer loads the plugin: FFmpeg's log is routed before the element is registered,
   and a failed registration fails the load. */
static gboolean plugin_init(GstPlugin *plugin) {
  jpeg_zoom_route_ffmpeg_log();
  return GST_ELEMENT_REGISTER(jpegzoom, plugin);
}

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, jpegzoom,
                  "Zoom video frames and JPEGs into JPEGs with 7318JPEGZoom", plugin_init,
                  JPEGZOOM_VERSION, "BSD", "7318JPEGZoom", "7318JPEGZoom")
