// SPDX-License-Identifier: BSD-3-Clause
#include "dll_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "zoom_api.h"

namespace jpegzoom::dll_test {

::testing::AssertionResult LoadReferenceFile(ReferenceFile& reference) {
  // An unset variable and an empty one both give a failure with its reason, so a run without a
  // reference file cannot pass unnoticed.
  const char* path = std::getenv("JPEGZOOM_DLL_REFERENCE");
  if (path == nullptr || *path == '\0') {
    return ::testing::AssertionFailure()
           << "JPEGZOOM_DLL_REFERENCE names no reference file (configure with "
              "JPEGZOOM_DLL_REFERENCE_FILE)";
  }
  std::string error;
  // The reader's reason becomes the failure text. The reference may be partly filled by then, so
  // callers assert on this result before they use it.
  if (!ReadReferenceFile(path, reference, error)) return ::testing::AssertionFailure() << error;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // Where one string is the start of the other, the count stops at the shorter length: 3 bytes
  // against 5 that begin alike differ at offset 3.
  std::size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  return ::testing::AssertionFailure() << actual.size() << " bytes against " << expected.size()
                                     << ", first difference at offset " << i;
}

Bytes ZoomYuy2(Bytes& frame, int32_t cropWidth, int32_t width, int32_t height) {
  Bytes out(static_cast<std::size_t>(GetMaxJPEGSize(width, height)));
  const int32_t length = ZoomYUY2(frame.data(), cropWidth, height, out.data(), width, height);
  EXPECT_GT(length, 0);
  // EXPECT_GT does not stop the test, so a negative status still gets here. Unclamped, it would
  // turn into a huge size.
  out.resize(static_cast<std::size_t>(std::max(length, 0)));
  return out;
}

}  // namespace jpegzoom::dll_test
