// SPDX-License-Identifier: BSD-3-Clause
// ZoomJPEG over arbitrary bytes and arguments.
#include "fuzz_call.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  jpegzoom::fuzzing::FuzzZoomJpeg(data, size, false);
  return 0;
}
