// SPDX-License-Identifier: BSD-3-Clause
// ZoomJPEG over arbitrary bytes and arguments against the straightforward
// pipeline (every row decoded into the whole frame, reference zoom, split and
// encoder): any difference in the bytes written is a finding, not only a
// crash.
#include <cstdlib>
#include <vector>

#include "fuzz_call.h"
#include "whole_decode_pipeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  jpegzoom::fuzzing::FuzzCall call;
  if (!jpegzoom::fuzzing::ParseFuzzCall(data, size, call)) return 0;
  // Exactly the payload's bytes, so that an over-read shows.
  const std::vector<uint8_t> jpeg(call.payload, call.payload + call.payloadSize);
  const int32_t jpegSize = static_cast<int32_t>(jpeg.size());
  const std::vector<uint8_t> ours = jpegzoom::testing::ZoomJpegByExport(
      jpeg.data(), jpegSize, call.cropWidth, call.width, call.height);
  const std::vector<uint8_t> reference = jpegzoom::testing::ZoomJpegByWholeDecode(
      jpeg.data(), jpegSize, call.cropWidth, call.width, call.height);
  if (ours != reference) std::abort();
  return 0;
}
