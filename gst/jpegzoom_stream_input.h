/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * JPEG input that does not come one frame per buffer (a file read in blocks,
 * a pipe): the bytes go through the splitter, and each frame takes the
 * timestamps of the buffer it starts in, if it is the first to start there.
 */
#ifndef GST_JPEGZOOM_STREAM_INPUT_H
#define GST_JPEGZOOM_STREAM_INPUT_H

#include <gst/gst.h>

#include "jpeg_frame_splitter.h"

G_BEGIN_DECLS

typedef struct {
  GstClockTime pts, dts, duration;
  guint64 offset;
} JpegZoomFrameTiming;

typedef struct {
  JpegZoomSplitter *splitter;
  GArray *buffers; /* JpegZoomBufferStart: buffers whose bytes are still held */
  guint64 bytes_pushed;
} JpegZoomStreamInput;

/* The longest frame held: the decoder takes no longer packets. */
#define JPEG_ZOOM_MAX_FRAME_BYTES ((gsize)256 << 20)

/* FALSE when the memory could not be had. */
gboolean jpeg_zoom_stream_input_init(JpegZoomStreamInput *input);
void jpeg_zoom_stream_input_clear(JpegZoomStreamInput *input);
void jpeg_zoom_stream_input_reset(JpegZoomStreamInput *input);
gboolean jpeg_zoom_stream_input_holds_bytes(const JpegZoomStreamInput *input);
/* The buffer's bytes (mapped by the caller). FALSE when out of memory. */
gboolean jpeg_zoom_stream_input_push(JpegZoomStreamInput *input, GstBuffer *buffer,
                                     const guint8 *data, gsize size);
void jpeg_zoom_stream_input_finish(JpegZoomStreamInput *input);
/* The offset in *timing is the frame's byte position in the stream, where
 * the buffers' offsets count bytes (filesrc), else GST_BUFFER_OFFSET_NONE. */
JpegZoomSplitResult jpeg_zoom_stream_input_pop(JpegZoomStreamInput *input,
                                               JpegZoomSplitFrame *frame,
                                               JpegZoomFrameTiming *timing);

G_END_DECLS

#endif
