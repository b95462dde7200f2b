// SPDX-License-Identifier: BSD-3-Clause
// Writes the reference file that the Windows DLL tests compare against: the
// outcome of every reference case, as this (native) build of the library
// gives it, then the ZoomJPEG cases and the region cases with their inputs
// and outcomes.
#include <cstdio>

#include "make_jpeg_cases.h"
#include "make_region_cases.h"
#include "reference_cases.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FILE\n", argv[0]);
    return 2;
  }
  using namespace jpegzoom::dll_test;
  Bytes file;
  for (const ReferenceCase& c : ReferenceCases()) AppendOutcome(RunReferenceCase(c), file);
  const std::vector<JpegCase> jpegCases = MakeJpegCases();
  AppendJpegSection(jpegCases, file);

  std::vector<RegionCase> regionCases;
  std::vector<RegionOutcome> regionOutcomes;
  for (const RegionPlan& plan : MakeRegionCases()) {
    RegionOutcome outcome = RunRegionCase(plan.request);
    const std::string missed = MissedPlan(plan, outcome);
    if (!missed.empty()) {
      std::fprintf(stderr, "region case %s: %s\n", plan.request.name.c_str(), missed.c_str());
      return 1;
    }
    regionCases.push_back(plan.request);
    regionOutcomes.push_back(std::move(outcome));
  }
  AppendRegionSection(regionCases, regionOutcomes, file);

  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%zu ZoomYUY2, %zu ZoomJPEG and %zu region cases, %zu bytes: %s\n",
              ReferenceCases().size(), jpegCases.size(), regionCases.size(), file.size(), argv[1]);
  return 0;
}
