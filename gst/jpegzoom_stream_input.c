/* SPDX-License-Identifier: BSD-3-Clause */
#include "jpegzoom_stream_input.h"

typedef struct {
  guint64 stream_offset; /* of its first byte */
  JpegZoomFrameTiming timing;
  gboolean taken; /* by a frame that starts in it */
} JpegZoomBufferStart;

gboolean jpeg_zoom_stream_input_init(JpegZoomStreamInput *input) {
  input->splitter = jpeg_zoom_splitter_new(JPEG_ZOOM_MAX_FRAME_BYTES);
  input->buffers = g_array_new(FALSE, FALSE, sizeof(JpegZoomBufferStart));
  input->bytes_pushed = 0;
  return input->splitter != NULL;
}

void jpeg_zoom_stream_input_clear(JpegZoomStreamInput *input) {
  g_clear_pointer(&input->splitter, jpeg_zoom_splitter_free);
  if (input->buffers != NULL) g_array_free(input->buffers, TRUE);
  input->buffers = NULL;
}

void jpeg_zoom_stream_input_reset(JpegZoomStreamInput *input) {
  if (input->splitter != NULL) jpeg_zoom_splitter_reset(input->splitter);
  if (input->buffers != NULL) g_array_set_size(input->buffers, 0);
  input->bytes_pushed = 0;
}

gboolean jpeg_zoom_stream_input_holds_bytes(const JpegZoomStreamInput *input) {
  return input->splitter != NULL && jpeg_zoom_splitter_holds_bytes(input->splitter);
}

/* A buffer without timestamps whose offset follows on from the last one's
 * (a file read in blocks) adds nothing the last one does not say: one entry
 * serves both, so a long frame in small blocks takes no memory per block. */
static gboolean continues_last(const JpegZoomStreamInput *input, const JpegZoomBufferStart *next) {
  if (input->buffers->len == 0) return FALSE;
  const JpegZoomBufferStart *last =
      &g_array_index(input->buffers, JpegZoomBufferStart, input->buffers->len - 1);
  const gboolean untimed =
      !GST_CLOCK_TIME_IS_VALID(next->timing.pts) && !GST_CLOCK_TIME_IS_VALID(next->timing.dts) &&
      !GST_CLOCK_TIME_IS_VALID(last->timing.pts) && !GST_CLOCK_TIME_IS_VALID(last->timing.dts);
  const gboolean offsets_follow = next->timing.offset == GST_BUFFER_OFFSET_NONE
                                      ? last->timing.offset == GST_BUFFER_OFFSET_NONE
                                      : last->timing.offset != GST_BUFFER_OFFSET_NONE &&
                                            next->timing.offset - last->timing.offset ==
                                                next->stream_offset - last->stream_offset;
  return untimed && offsets_follow;
}

gboolean jpeg_zoom_stream_input_push(JpegZoomStreamInput *input, GstBuffer *buffer,
                                     const guint8 *data, gsize size) {
  if (size == 0) return TRUE;
  if (!jpeg_zoom_splitter_push(input->splitter, data, size)) return FALSE;
  const JpegZoomBufferStart start = {input->bytes_pushed,
                                     {GST_BUFFER_PTS(buffer), GST_BUFFER_DTS(buffer),
                                      GST_BUFFER_DURATION(buffer), GST_BUFFER_OFFSET(buffer)},
                                     FALSE};
  if (!continues_last(input, &start)) g_array_append_val(input->buffers, start);
  input->bytes_pushed += size;
  return TRUE;
}

void jpeg_zoom_stream_input_finish(JpegZoomStreamInput *input) {
  jpeg_zoom_splitter_finish(input->splitter);
}

/* The timing of the buffer the frame starts in; buffers before it are
 * forgotten, as no frame starts there any more. */
static JpegZoomFrameTiming timing_at(JpegZoomStreamInput *input, guint64 stream_offset) {
  guint first = 0;
  while (first + 1 < input->buffers->len &&
         g_array_index(input->buffers, JpegZoomBufferStart, first + 1).stream_offset <=
             stream_offset)
    ++first;
  g_array_remove_range(input->buffers, 0, first);
  JpegZoomFrameTiming timing = {GST_CLOCK_TIME_NONE, GST_CLOCK_TIME_NONE, GST_CLOCK_TIME_NONE,
                                GST_BUFFER_OFFSET_NONE};
  if (input->buffers->len == 0) return timing;
  JpegZoomBufferStart *start = &g_array_index(input->buffers, JpegZoomBufferStart, 0);
  /* A byte source's buffer offsets count bytes. */
  if (start->timing.offset != GST_BUFFER_OFFSET_NONE)
    timing.offset = start->timing.offset + (stream_offset - start->stream_offset);
  if (!start->taken) {
    start->taken = TRUE;
    timing.pts = start->timing.pts;
    timing.dts = start->timing.dts;
    timing.duration = start->timing.duration;
  }
  return timing;
}

JpegZoomSplitResult jpeg_zoom_stream_input_pop(JpegZoomStreamInput *input,
                                               JpegZoomSplitFrame *frame,
                                               JpegZoomFrameTiming *timing) {
  const JpegZoomSplitResult result = jpeg_zoom_splitter_pop(input->splitter, frame);
  if (result == JPEG_ZOOM_SPLIT_FRAME) *timing = timing_at(input, frame->stream_offset);
  return result;
}
