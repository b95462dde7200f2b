// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_WHOLE_DECODE_PIPELINE_H
#define JPEGZOOM_TESTS_WHOLE_DECODE_PIPELINE_H

#include <cstdint>
#include <vector>

#include "decode/yuy2_area.h"

namespace jpegzoom::testing {

// DecodeJpegToYuy2Checked with every row decoded, into an input copy of its own.
// False when working memory could not be obtained.
bool DecodeWholeJpegToYuy2(const uint8_t* jpegData, int32_t jpegSize, const Yuy2Area& area);

// What ZoomJPEGEx must write, made the straightforward way: every row of the
// JPEG decoded into the whole frame (black where no picture lands), then the
// reference zoom, split and encoder. Empty where the export must return 0 for
// the arguments, or when working memory could not be obtained.
std::vector<uint8_t> ZoomJpegByWholeDecode(const uint8_t* jpegData, int32_t jpegSize,
                                           int32_t cropWidth, int32_t width, int32_t height);

// ZoomJPEGEx into a buffer of GetMaxJPEGSize bytes; empty when it returns 0.
std::vector<uint8_t> ZoomJpegByExport(const uint8_t* jpegData, int32_t jpegSize,
                                      int32_t cropWidth, int32_t width, int32_t height);

}  // namespace jpegzoom::testing

#endif
