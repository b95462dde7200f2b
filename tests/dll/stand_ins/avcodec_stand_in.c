// SPDX-License-Identifier: BSD-3-Clause
/* Stand-in for avcodec-59.dll in the DLL tests: it knows no decoder, so the
 * library's decoding step finds none and leaves its frame as it was. */
#include <errno.h>
#include <stddef.h>

#include <libavcodec/avcodec.h>

const AVCodec* avcodec_find_decoder(enum AVCodecID id) {
  (void)id;
  return NULL;
}

AVCodecContext* avcodec_alloc_context3(const AVCodec* codec) {
  (void)codec;
  return NULL;
}

int avcodec_open2(AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options) {
  (void)avctx;
  (void)codec;
  (void)options;
  return AVERROR(ENOSYS);
}

int avcodec_send_packet(AVCodecContext* avctx, const AVPacket* avpkt) {
  (void)avctx;
  (void)avpkt;
  return AVERROR(ENOSYS);
}

int avcodec_receive_frame(AVCodecContext* avctx, AVFrame* frame) {
  (void)avctx;
  (void)frame;
  return AVERROR(ENOSYS);
}

void avcodec_free_context(AVCodecContext** avctx) {
  if (avctx) *avctx = NULL;
}

int avcodec_default_get_buffer2(AVCodecContext* avctx, AVFrame* frame, int flags) {
  (void)avctx;
  (void)frame;
  (void)flags;
  return AVERROR(ENOSYS);
}

void avcodec_align_dimensions2(AVCodecContext* s, int* width, int* height,
                               int linesize_align[AV_NUM_DATA_POINTERS]) {
  (void)s;
  (void)width;
  (void)height;
  (void)linesize_align;
}
