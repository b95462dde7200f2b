/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * The element's data path: input caps, buffers in, frames zoomed, JPEGs out.
 */
#ifndef GST_JPEGZOOM_FRAMES_H
#define GST_JPEGZOOM_FRAMES_H

#include "gstjpegzoom.h"

G_BEGIN_DECLS

/* Sets the GstBaseTransform methods of the data path; `parent` is the
 * GstBaseTransform class they chain up to. */
void gst_jpeg_zoom_frames_class_init(GstBaseTransformClass *trans_class,
                                     GstBaseTransformClass *parent);
void gst_jpeg_zoom_frames_clear(GstJpegZoom *self);

GST_DEBUG_CATEGORY_EXTERN(gst_jpeg_zoom_debug);

G_END_DECLS

#endif
