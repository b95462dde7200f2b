// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_DLL_REFERENCE_CASES_H
#define JPEGZOOM_TESTS_DLL_REFERENCE_CASES_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace jpegzoom::dll_test {

using Bytes = std::vector<uint8_t>;

// A ZoomYUY2 call on a frame of pseudo-random bytes. The native build writes
// what each case gives to a reference file; the Windows build must give the
// same bytes.
struct ReferenceCase {
  int32_t width;
  int32_t height;
  int32_t cropWidth;
  uint32_t seed;
};

struct ZoomOutcome {
  Bytes frame;   // the caller's frame after the call
  Bytes stream;  // the JPEG written
};

std::span<const ReferenceCase> ReferenceCases();
Bytes RandomFrame(int32_t width, int32_t height, uint32_t seed);

// Runs the case through the public ZoomYUY2 export.
ZoomOutcome RunReferenceCase(const ReferenceCase& c);

// The reference file: per case in order, the stream length (4 bytes, little
// endian), the stream and the frame.
void AppendOutcome(const ZoomOutcome& outcome, Bytes& file);
// Reads the outcome of case c at offset; false when the file ends too soon.
bool ReadOutcome(const Bytes& file, const ReferenceCase& c, std::size_t& offset,
                 ZoomOutcome& outcome);

}  // namespace jpegzoom::dll_test

#endif
