// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_GST_UNMAPPABLE_MEMORY_H
#define JPEGZOOM_TESTS_GST_UNMAPPABLE_MEMORY_H

// A buffer whose memory cannot be mapped, as device memory without a CPU
// mapping.
#include <gst/gst.h>

namespace jpegzoom::testing {

GstBuffer* UnmappableBuffer(gsize size);

}  // namespace jpegzoom::testing

#endif
