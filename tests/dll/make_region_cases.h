// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_DLL_MAKE_REGION_CASES_H
#define JPEGZOOM_TESTS_DLL_MAKE_REGION_CASES_H

#include <string>
#include <vector>

#include "region_reference_cases.h"

namespace jpegzoom::dll_test {

// A region case with the status its first call is there to show, so that
// the table cannot drift into covering less than it names.
struct RegionPlan {
  RegionCase request;
  int32_t firstStatus;
};

// Windows away from the corner and on the edges, limited range, every
// zoomed-frame target, damaged and pictureless JPEGs, the picture limit, and
// output too small with the retry.
std::vector<RegionPlan> MakeRegionCases();

// Empty when the outcome shows what the plan names, else why not.
std::string MissedPlan(const RegionPlan& plan, const RegionOutcome& outcome);

}  // namespace jpegzoom::dll_test

#endif
