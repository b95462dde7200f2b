// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <vector>

#include "header_as_c.h"
#include "zoom_api.h"

// Runs one 16 x 8 zoom with a crop width of 8 through the C wrappers and from C++, and expects the
// same length and bytes. The output vectors are compared whole, so a stray write after the JPEG
// shows as well.
TEST(PublicHeader, CallableFromCAndCxxAlike) {
  std::vector<uint8_t> a(2 * 16 * 8), b;
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i * 13);
  b = a;
  std::vector<uint8_t> outA(4096), outB(4096);
  const int fromC = JpegzoomCallFromC(a.data(), outA.data(), 16, 8);
  const int fromCxx = ZoomYUY2(b.data(), 8, 0, outB.data(), 16, 8);
  ASSERT_GT(fromC, 0);
  EXPECT_EQ(fromC, fromCxx);
  EXPECT_EQ(outA, outB);

  // The pattern is generated anew because a and b have already gone through writable pointers.
  std::vector<uint8_t> c(a.size());
  for (size_t i = 0; i < c.size(); ++i) c[i] = static_cast<uint8_t>(i * 13);
  std::vector<uint8_t> outC(4096);
  int32_t length = 0;
  EXPECT_EQ(JpegzoomRegionFromC(c.data(), outC.data(), 4096, 16, 8, &length), ZOOM_STATUS_OK);
  EXPECT_EQ(length, fromCxx);
  EXPECT_EQ(outC, outB);
}
