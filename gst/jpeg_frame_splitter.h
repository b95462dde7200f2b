/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * The shared JPEG stream splitter (stream/) for the element, which is C:
 * bytes pushed as they come, whole JPEG frames popped, the rest at the end of
 * the stream.
 */
#ifndef GST_JPEGZOOM_JPEG_FRAME_SPLITTER_H
#define GST_JPEGZOOM_JPEG_FRAME_SPLITTER_H

#include <glib.h>

G_BEGIN_DECLS

typedef struct {
  /* The frame's bytes, valid until the splitter is next used. */
  const guint8 *data;
  gsize size;
  /* Where the frame starts in the stream, counted from its first byte. */
  guint64 stream_offset;
  /* From the frame header; 0 x 0 when there is none. */
  gint32 width, height;
} JpegZoomSplitFrame;

typedef enum {
  JPEG_ZOOM_SPLIT_NEED_DATA, /* no whole frame yet */
  JPEG_ZOOM_SPLIT_FRAME,     /* *frame holds one */
  JPEG_ZOOM_SPLIT_TOO_LONG,  /* a frame longer than the limit: the stream cannot go on */
} JpegZoomSplitResult;

typedef struct JpegZoomSplitter JpegZoomSplitter;

/* NULL when the memory could not be had. */
JpegZoomSplitter *jpeg_zoom_splitter_new(gsize max_frame_bytes);
void jpeg_zoom_splitter_free(JpegZoomSplitter *splitter);
/* Forgets the stream (a flush): the next byte pushed is the first again. */
void jpeg_zoom_splitter_reset(JpegZoomSplitter *splitter);
/* FALSE when the memory could not be had. */
gboolean jpeg_zoom_splitter_push(JpegZoomSplitter *splitter, const guint8 *data, gsize size);
/* The stream has ended: a frame begun becomes the last one. */
void jpeg_zoom_splitter_finish(JpegZoomSplitter *splitter);
JpegZoomSplitResult jpeg_zoom_splitter_pop(JpegZoomSplitter *splitter, JpegZoomSplitFrame *frame);
/* Bytes pushed that are not yet part of a frame popped or skipped. */
gboolean jpeg_zoom_splitter_holds_bytes(const JpegZoomSplitter *splitter);

/* TRUE when data is exactly one JPEG frame, SOI to EOI, as the splitter would
 * cut it from a stream; its frame header's size goes to *width, *height. */
gboolean jpeg_zoom_is_one_frame(const guint8 *data, gsize size, gint32 *width, gint32 *height);
/* The size in the frame header of the JPEG at data; FALSE when it has none. */
gboolean jpeg_zoom_frame_header_size(const guint8 *data, gsize size, gint32 *width, gint32 *height);

G_END_DECLS

#endif
