// SPDX-License-Identifier: BSD-3-Clause
/* Stand-in for avutil-57.dll in the DLL tests: no frame or buffer can be
 * obtained, and no picture is laid out. */
#include <errno.h>
#include <stddef.h>

#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>

AVFrame* av_frame_alloc(void) { return NULL; }

void av_frame_free(AVFrame** frame) {
  if (frame) *frame = NULL;
}

AVBufferRef* av_buffer_create(uint8_t* data, size_t size,
                              void (*release)(void* opaque, uint8_t* data), void* opaque,
                              int flags) {
  (void)data;
  (void)size;
  (void)release;
  (void)opaque;
  (void)flags;
  return NULL;
}

void av_buffer_unref(AVBufferRef** buffer) {
  if (buffer) *buffer = NULL;
}

int av_image_fill_linesizes(int linesizes[4], enum AVPixelFormat pix_fmt, int width) {
  (void)linesizes;
  (void)pix_fmt;
  (void)width;
  return AVERROR(ENOSYS);
}

int av_image_fill_plane_sizes(size_t size[4], enum AVPixelFormat pix_fmt, int height,
                              const ptrdiff_t linesizes[4]) {
  (void)size;
  (void)pix_fmt;
  (void)height;
  (void)linesizes;
  return AVERROR(ENOSYS);
}
