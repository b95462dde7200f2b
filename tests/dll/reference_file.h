// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_DLL_REFERENCE_FILE_H
#define JPEGZOOM_TESTS_DLL_REFERENCE_FILE_H

#include <string>
#include <vector>

#include "jpeg_reference_cases.h"
#include "reference_cases.h"
#include "region_reference_cases.h"

namespace jpegzoom::dll_test {

// The native build's reference file, split into its three sections.
struct ReferenceFile {
  std::vector<ZoomOutcome> yuy2;  // one per ReferenceCases() entry
  std::vector<JpegCase> jpegCases;
  std::vector<Bytes> jpegOutputs;
  std::vector<RegionCase> regionCases;
  std::vector<RegionOutcome> regionOutcomes;
};

// False, with the reason in error, when the file cannot be read or is not
// what this build writes.
bool ReadReferenceFile(const char* path, ReferenceFile& reference, std::string& error);

}  // namespace jpegzoom::dll_test

#endif
