// SPDX-License-Identifier: BSD-3-Clause
// ZoomYUY2Ex over arbitrary frames, arguments and capacities. The frame is an
// exactly sized copy of the payload, repeated to 2 x width x height bytes.
#include <algorithm>
#include <memory>

#include "fuzz_call.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace jpegzoom::fuzzing;
  FuzzCall call;
  if (!ParseFuzzCall(data, size, call)) return 0;
  // new[] gives a valid pointer even for an empty frame, which the size
  // check must reject before any access.
  const size_t frameBytes = 2 * static_cast<size_t>(call.width) * call.height;
  std::unique_ptr<uint8_t[]> frame(new uint8_t[frameBytes]);
  for (size_t i = 0; i < frameBytes; ++i) {
    frame[i] = call.payloadSize == 0 ? 0x80 : call.payload[i % call.payloadSize];
  }
  const std::vector<uint8_t> before(frame.get(), frame.get() + frameBytes);
  std::vector<uint8_t> out = OutputFor(call.capacity, call.bound);
  const int32_t length = ZoomYUY2Ex(frame.get(), call.cropWidth, call.cropHeight, out.data(),
                                    call.capacity, call.width, call.height);
  CheckResult(call, length, call.capacity, out);
  // Rejected calls touch nothing; a window as wide as the frame zooms nothing;
  // below the bound, a stream that does not fit leaves the frame as it was
  // (working memory, the other cause of 0, does not run out here).
  const bool untouched = std::equal(before.begin(), before.end(), frame.get());
  const bool notFitting = length == 0 && call.capacity < call.bound;
  if ((call.bound == 0 || call.capacity <= 0 || call.cropWidth >= call.width || notFitting) &&
      !untouched) {
    std::abort();
  }
  return 0;
}
