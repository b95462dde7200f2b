// SPDX-License-Identifier: BSD-3-Clause
/* Stand-in for avutil-57.dll in the DLL tests: no frame or buffer can be
 * obtained. */
#include <stddef.h>

#include <libavutil/buffer.h>
#include <libavutil/frame.h>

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
