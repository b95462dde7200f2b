// SPDX-License-Identifier: BSD-3-Clause
// ZoomJPEGEx over arbitrary bytes, arguments and capacities.
#include "fuzz_call.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  jpegzoom::fuzzing::FuzzZoomJpeg(data, size, true);
  return 0;
}
