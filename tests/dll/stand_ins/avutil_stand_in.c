/* Stand-in for avutil-57.dll in the DLL tests: no frame can be obtained. */
#include <stddef.h>

#include <libavutil/frame.h>

AVFrame* av_frame_alloc(void) { return NULL; }

void av_frame_free(AVFrame** frame) {
  if (frame) *frame = NULL;
}
