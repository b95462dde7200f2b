// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_FUZZ_REGION_HEADER_H
#define JPEGZOOM_FUZZ_REGION_HEADER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_call.h"
#include "zoom_api.h"

namespace jpegzoom::fuzzing {

// The first kRegionHeaderBytes of a fuzz_zoom_region input: four bytes of
// choices, the request and result sizes (16 bits each, with the fill of the
// request's bytes past this version's fields), then every field of the
// request but its pointers and size, little-endian, each over its whole type.
struct RegionHeader {
  uint8_t flags = 0;      // bit 0 YUY2, bit 1 corner window, bit 2 no source
  uint8_t placement = 0;  // bits 0-1 the output's, bits 2-3 the separate frame's
  int16_t offset = 0;     // where an output in the source's block starts,
                          // from the source's first byte
  uint16_t requestSize = 0;
  uint8_t laterFill = 0;
  uint16_t resultSize = 0;
  ZoomRequest fields{};
};

inline constexpr size_t kRegionHeaderBytes = 73;

// Where each field lies in the header.
struct Field32 {
  size_t at;
  int32_t ZoomRequest::*member;
};
struct Field64 {
  size_t at;
  int64_t ZoomRequest::*member;
};
inline constexpr Field32 kFields32[] = {
    {9, &ZoomRequest::width},
    {13, &ZoomRequest::height},
    {17, &ZoomRequest::left},
    {21, &ZoomRequest::top},
    {25, &ZoomRequest::cropWidth},
    {29, &ZoomRequest::inputRange},
    {33, &ZoomRequest::zoomedFrameTarget},
    {37, &ZoomRequest::outCapacity},
    {41, &ZoomRequest::jpegSize},
    {45, &ZoomRequest::maxScans},
};
inline constexpr Field64 kFields64[] = {
    {49, &ZoomRequest::maxPicturePixels},
    {57, &ZoomRequest::yuy2Size},
    {65, &ZoomRequest::zoomedFrameCapacity},
};

inline uint64_t ReadLittleEndian64(const uint8_t* p) {
  return static_cast<uint64_t>(ReadLittleEndian(p + 4, 4)) << 32 | ReadLittleEndian(p, 4);
}

inline void WriteBytes(uint64_t v, int bytes, uint8_t* p) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline RegionHeader ReadRegionHeader(const uint8_t* h) {
  RegionHeader r;
  r.flags = h[0];
  r.placement = h[1];
  r.offset = static_cast<int16_t>(ReadLittleEndian(h + 2, 2));
  r.requestSize = static_cast<uint16_t>(ReadLittleEndian(h + 4, 2));
  r.laterFill = h[6];
  r.resultSize = static_cast<uint16_t>(ReadLittleEndian(h + 7, 2));
  for (const Field32& f : kFields32) {
    r.fields.*f.member = static_cast<int32_t>(ReadLittleEndian(h + f.at, 4));
  }
  for (const Field64& f : kFields64) {
    r.fields.*f.member = static_cast<int64_t>(ReadLittleEndian64(h + f.at));
  }
  return r;
}

inline std::vector<uint8_t> WriteRegionHeader(const RegionHeader& r) {
  std::vector<uint8_t> h(kRegionHeaderBytes);
  h[0] = r.flags;
  h[1] = r.placement;
  WriteBytes(static_cast<uint16_t>(r.offset), 2, &h[2]);
  WriteBytes(r.requestSize, 2, &h[4]);
  h[6] = r.laterFill;
  WriteBytes(r.resultSize, 2, &h[7]);
  for (const Field32& f : kFields32) {
    WriteBytes(static_cast<uint32_t>(r.fields.*f.member), 4, &h[f.at]);
  }
  for (const Field64& f : kFields64) {
    WriteBytes(static_cast<uint64_t>(r.fields.*f.member), 8, &h[f.at]);
  }
  return h;
}

}  // namespace jpegzoom::fuzzing

#endif
