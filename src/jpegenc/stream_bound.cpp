// SPDX-License-Identifier: BSD-3-Clause
#include "jpegenc/stream_bound.h"

#include "jpegenc/mcu_bound.h"
#include "jpegenc/segment_writers.h"

namespace jpegzoom {
int64_t MaxStreamBytes(int32_t width, int32_t height) {
  // Headers, the data of every padded MCU at its worst completed to whole
  // bytes by the flush, each byte possibly stuffed, EOI.
  const int64_t mcus = ((static_cast<int64_t>(width) + 7) / 8) * ((static_cast<int64_t>(height) + 7) / 8);
  const int64_t dataBits = mcus * kWorstMcuBits;
  return kStreamHeaderBytes + 2 * ((dataBits + 7) / 8) + 2;
}

}  // namespace jpegzoom
