// SPDX-License-Identifier: BSD-3-Clause
// The C interface of jpegzoom::stream's splitter. No exception crosses it:
// running out of memory is reported as FALSE or NULL.
#include "jpeg_frame_splitter.h"

#include <new>
#include <optional>

#include "jpeg_stream.h"
#include "jpeg_stream_splitter.h"

using jpegzoom::stream::JpegFrame;
using jpegzoom::stream::JpegStreamSplitter;
using jpegzoom::stream::SplitJpegStream;

struct JpegZoomSplitter {
  explicit JpegZoomSplitter(uint64_t maxFrameBytes) : cap(maxFrameBytes), splitter(maxFrameBytes) {}

  uint64_t cap;
  JpegStreamSplitter splitter;
  uint64_t pushed = 0;
  uint64_t inFramesPopped = 0;  // skipped() counts the rest the splitter let go
  uint8_t lastByte = 0;
};

extern "C" {

JpegZoomSplitter* jpeg_zoom_splitter_new(gsize max_frame_bytes) {
  return new (std::nothrow) JpegZoomSplitter(max_frame_bytes);
}

void jpeg_zoom_splitter_free(JpegZoomSplitter* splitter) { delete splitter; }

void jpeg_zoom_splitter_reset(JpegZoomSplitter* splitter) {
  // A fresh splitter holds nothing yet: making one allocates nothing.
  const uint64_t cap = splitter->cap;
  *splitter = JpegZoomSplitter(cap);
}

gboolean jpeg_zoom_splitter_push(JpegZoomSplitter* splitter, const guint8* data, gsize size) {
  try {
    splitter->splitter.Push({data, size});
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  splitter->pushed += size;
  if (size > 0) splitter->lastByte = data[size - 1];
  return TRUE;
}

void jpeg_zoom_splitter_finish(JpegZoomSplitter* splitter) { splitter->splitter.Finish(); }

JpegZoomSplitResult jpeg_zoom_splitter_pop(JpegZoomSplitter* splitter, JpegZoomSplitFrame* frame) {
  const std::optional<JpegStreamSplitter::Frame> popped = splitter->splitter.Pop();
  if (!popped) return JPEG_ZOOM_SPLIT_NEED_DATA;
  if (popped->tooLong) return JPEG_ZOOM_SPLIT_TOO_LONG;
  splitter->inFramesPopped += popped->info.length;
  frame->data = popped->bytes.data();
  frame->size = popped->bytes.size();
  frame->stream_offset = popped->info.offset;
  frame->width = popped->info.hasFrameHeader ? popped->info.width : 0;
  frame->height = popped->info.hasFrameHeader ? popped->info.height : 0;
  return JPEG_ZOOM_SPLIT_FRAME;
}

// The splitter keeps the last byte of junk in case it is the FF of an SOI
// that the next piece completes; any other byte begins nothing.
gboolean jpeg_zoom_splitter_holds_bytes(const JpegZoomSplitter* splitter) {
  const uint64_t held = splitter->pushed - splitter->inFramesPopped - splitter->splitter.skipped();
  return held > 1 || (held == 1 && splitter->lastByte == 0xFF);
}

}  // extern "C"

namespace {

// The frames of data taken as a whole stream; nothing when memory is short.
std::optional<std::vector<JpegFrame>> FramesOf(const guint8* data, gsize size) {
  try {
    return SplitJpegStream({data, size});
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

void TakeSize(const JpegFrame& frame, gint32* width, gint32* height) {
  *width = frame.hasFrameHeader ? frame.width : 0;
  *height = frame.hasFrameHeader ? frame.height : 0;
}

}  // namespace

extern "C" {

gboolean jpeg_zoom_is_one_frame(const guint8* data, gsize size, gint32* width, gint32* height) {
  const std::optional<std::vector<JpegFrame>> frames = FramesOf(data, size);
  if (!frames || frames->size() != 1) return FALSE;
  const JpegFrame& frame = frames->front();
  if (frame.cutOff || frame.length != size) return FALSE;
  TakeSize(frame, width, height);
  return TRUE;
}

gboolean jpeg_zoom_frame_header_size(const guint8* data, gsize size, gint32* width,
                                     gint32* height) {
  const std::optional<std::vector<JpegFrame>> frames = FramesOf(data, size);
  if (!frames || frames->empty()) return FALSE;
  TakeSize(frames->front(), width, height);
  return *width > 0 && *height > 0;
}

}  // extern "C"
