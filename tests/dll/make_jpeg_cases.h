// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_DLL_MAKE_JPEG_CASES_H
#define JPEGZOOM_TESTS_DLL_MAKE_JPEG_CASES_H

#include <vector>

#include "jpeg_reference_cases.h"

namespace jpegzoom::dll_test {

// JPEGs of every layout the decoding tests make, a webcam frame without
// Huffman tables and damaged streams, at several frame sizes and crops.
std::vector<JpegCase> MakeJpegCases();

}  // namespace jpegzoom::dll_test

#endif
