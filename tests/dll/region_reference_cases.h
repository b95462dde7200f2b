// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_DLL_REGION_REFERENCE_CASES_H
#define JPEGZOOM_TESTS_DLL_REGION_REFERENCE_CASES_H

#include <span>
#include <string>
#include <vector>

#include "reference_cases.h"
#include "zoom_api.h"

namespace jpegzoom::dll_test {

enum class RegionExport : int32_t { kJpeg = 0, kYuy2 = 1 };

// A ZoomJPEGRegion or ZoomYUY2Region request. As for ZoomJPEG, the reference
// file carries the input with the native build's outcome.
struct RegionCase {
  std::string name;
  RegionExport entry = RegionExport::kJpeg;
  Bytes input;  // the JPEG, or the YUY2 frame of width x height pixels
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t cropWidth = 0;
  int32_t inputRange = ZOOM_RANGE_FULL;
  int32_t zoomedFrameTarget = ZOOM_FRAME_IN_PLACE;
  int32_t outCapacity = -1;  // -1: GetMaxJPEGSize(width, height)
  int64_t maxPicturePixels = 0;
  int32_t maxScans = 0;
};

// One call and what it left behind.
struct RegionCall {
  int32_t returned = 0;
  ZoomResult result{};
  Bytes output;       // the stream on success, else all outCapacity bytes of outJpeg
  Bytes frame;        // ZoomYUY2Region: the caller's frame after the call
  Bytes zoomedFrame;  // ZOOM_FRAME_SEPARATE: the caller's buffer after the call
};

// The case's call and, when that reports ZOOM_STATUS_OUTPUT_TOO_SMALL, its
// retry with outCapacity set to the length reported.
using RegionOutcome = std::vector<RegionCall>;
RegionOutcome RunRegionCase(const RegionCase& c);

// The ZoomResult fields an outcome is compared by, in the file's order.
struct ResultField {
  const char* name;
  int32_t ZoomResult::*member;
};
std::span<const ResultField> ResultFields();

// The region section of the reference file: the number of cases (4 bytes),
// then per case its name, request fields and input, the number of calls and
// per call its returned value, result fields and buffers.
void AppendRegionSection(const std::vector<RegionCase>& cases,
                         const std::vector<RegionOutcome>& outcomes, Bytes& file);
// False when the file ends too soon.
bool ReadRegionSection(const Bytes& file, std::size_t& offset, std::vector<RegionCase>& cases,
                       std::vector<RegionOutcome>& outcomes);

}  // namespace jpegzoom::dll_test

#endif
