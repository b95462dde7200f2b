// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_DLL_JPEG_REFERENCE_CASES_H
#define JPEGZOOM_TESTS_DLL_JPEG_REFERENCE_CASES_H

#include <string>
#include <vector>

#include "reference_cases.h"

namespace jpegzoom::dll_test {

// A ZoomJPEG call. The reference file carries the input with the native
// build's output, so the Windows side needs no JPEG encoder of its own.
struct JpegCase {
  std::string name;
  Bytes jpeg;
  int32_t jpegSize = 0;  // handed over; differs from jpeg.size() for some damaged inputs
  bool nullData = false;
  int32_t width = 0;
  int32_t height = 0;
  int32_t cropWidth = 0;
};

Bytes RunJpegCase(const JpegCase& c);

// The JPEG section of the reference file: the number of cases (4 bytes), then
// per case its name, its fields and input, and the output stream.
void AppendJpegSection(const std::vector<JpegCase>& cases, Bytes& file);
// Reads the section at offset into cases and their expected outputs; false
// when the file ends too soon or is malformed.
bool ReadJpegSection(const Bytes& file, std::size_t& offset, std::vector<JpegCase>& cases,
                     std::vector<Bytes>& outputs);

}  // namespace jpegzoom::dll_test

#endif
