// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_FUZZ_FUZZ_CALL_H
#define JPEGZOOM_FUZZ_FUZZ_CALL_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zoom_api.h"

namespace jpegzoom::fuzzing {

// The first kHeaderBytes of a fuzz input choose the arguments, the rest is the
// payload (the JPEG bytes, or the picture of a YUY2 frame). Sizes stay below
// 512 so that every run is quick; odd, zero and negative values are kept
// because the exports must reject them.
inline constexpr size_t kHeaderBytes = 10;

struct FuzzCall {
  int32_t width = 0;
  int32_t height = 0;
  int32_t cropWidth = 0;
  int32_t cropHeight = 0;
  int32_t capacity = 0;  // the Ex exports' outCapacity
  int64_t bound = 0;     // GetMaxJPEGSize
  const uint8_t* payload = nullptr;
  size_t payloadSize = 0;
};

inline uint32_t ReadLittleEndian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

inline bool ParseFuzzCall(const uint8_t* data, size_t size, FuzzCall& call) {
  if (size < kHeaderBytes) return false;
  call.width = static_cast<int32_t>(ReadLittleEndian(data, 2) % 512);
  call.height = static_cast<int32_t>(ReadLittleEndian(data + 2, 2) % 512);
  call.cropWidth = static_cast<int16_t>(ReadLittleEndian(data + 4, 2));
  call.bound = GetMaxJPEGSize(call.width, call.height);
  // Non-negative: a capacity anywhere from 0 to a little beyond the bound;
  // negative: taken as it is.
  const int32_t raw = static_cast<int32_t>(ReadLittleEndian(data + 6, 4));
  call.capacity = raw < 0 || call.bound == 0 ? raw : static_cast<int32_t>(raw % (call.bound + 16));
  call.cropHeight = raw;  // must have no effect
  call.payload = data + kHeaderBytes;
  call.payloadSize = size - kHeaderBytes;
  return true;
}

// An output buffer of exactly the bytes the call may write: the capacity, but
// no more than the bound (a stream never exceeds it); one byte when neither
// allows any, so that the pointer is valid.
inline std::vector<uint8_t> OutputFor(int64_t capacity, int64_t bound) {
  int64_t bytes = capacity < bound ? capacity : bound;
  if (bytes < 1) bytes = 1;
  return std::vector<uint8_t>(static_cast<size_t>(bytes));
}

// What every result must satisfy; a violation aborts the run as a finding.
inline void CheckResult(const FuzzCall& call, int32_t length, int64_t capacity,
                        const std::vector<uint8_t>& out) {
  const bool valid = length == 0 ||
                     (call.bound > 0 && length <= call.bound && length <= capacity &&
                      length >= 4 && out[0] == 0xFF && out[1] == 0xD8 &&
                      out[length - 2] == 0xFF && out[length - 1] == 0xD9);
  if (!valid) std::abort();
}

// One ZoomJPEG or ZoomJPEGEx call on a fuzz input. The plain export gets a
// buffer of exactly GetMaxJPEGSize bytes, which it trusts and must never need
// to exceed; the Ex export one of exactly its capacity.
inline void FuzzZoomJpeg(const uint8_t* data, size_t size, bool withCapacity) {
  FuzzCall call;
  if (!ParseFuzzCall(data, size, call)) return;
  std::vector<uint8_t> jpeg(call.payload, call.payload + call.payloadSize);
  const int64_t capacity = withCapacity ? call.capacity : call.bound;
  std::vector<uint8_t> out = OutputFor(capacity, call.bound);
  const int32_t jpegSize = static_cast<int32_t>(jpeg.size());
  const int32_t length =
      withCapacity ? ZoomJPEGEx(jpeg.data(), call.cropWidth, call.cropHeight, jpegSize, out.data(),
                                call.capacity, call.width, call.height)
                   : ZoomJPEG(jpeg.data(), call.cropWidth, call.cropHeight, jpegSize, out.data(),
                              call.width, call.height);
  CheckResult(call, length, capacity, out);
  if (!withCapacity && call.bound > 0 && length == 0) std::abort();  // the bound always suffices
}

}  // namespace jpegzoom::fuzzing

#endif
