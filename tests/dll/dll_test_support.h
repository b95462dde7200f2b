// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_DLL_DLL_TEST_SUPPORT_H
#define JPEGZOOM_TESTS_DLL_DLL_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include "reference_file.h"

namespace jpegzoom::dll_test {

// The reference file named by JPEGZOOM_DLL_REFERENCE.
::testing::AssertionResult LoadReferenceFile(ReferenceFile& reference);

// Where two byte strings first differ, for a readable failure on large buffers.
::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected);

// The stream ZoomYUY2 writes of the frame, which it zooms in place.
Bytes ZoomYuy2(Bytes& frame, int32_t cropWidth, int32_t width, int32_t height);

}  // namespace jpegzoom::dll_test

#endif
