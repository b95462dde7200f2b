#include "jpegenc/stream_bound.h"

#include "jpegenc/scan_encoder.h"
#include "jpegenc/segment_writers.h"

namespace jpegzoom {

int64_t MaxStreamBytes(int32_t width, int32_t height) {
  // Headers, every padded MCU at its worst, a flushed byte with its stuffing, EOI.
  const int64_t mcus = ((static_cast<int64_t>(width) + 7) / 8) * ((static_cast<int64_t>(height) + 7) / 8);
  return kStreamHeaderBytes + mcus * kMaxMcuBytes + 2 + 2;
}

}  // namespace jpegzoom
