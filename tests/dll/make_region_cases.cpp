// SPDX-License-Identifier: BSD-3-Clause
#include "make_region_cases.h"

#include <cstdint>

#include "jpeg_test_support.h"

namespace jpegzoom::dll_test {

namespace {

// Copies out the first input whose name matches, or gives empty Bytes when none does. A misspelt
// name therefore does not stop the build of the table: the case runs with an empty JPEG, and it is
// left to the status check in MissedPlan to notice.
Bytes BadInputNamed(const std::vector<testing::BadInput>& inputs, const std::string& name) {
  for (const testing::BadInput& input : inputs) {
    if (input.name == name) return input.bytes;
  }
  return {};
}

}  // namespace

// Rows fill RegionCase by position: name, entry, input, width, height, left, top, cropWidth, then
// the optional fields. A field inserted midway in RegionCase would shift the numbers after it.
// Jpeg420/Edges reads as a 96 x 64 frame with its window at 48, 32 and 48 wide: its height is 48 x
// 64 / 96 = 32, so it ends at 96 and 64 exactly. Yuy2/WindowPastTheBottom is 40 x 48 / 64 = 30
// rows high from row 30, so it would end at 60 of 48.
std::vector<RegionPlan> MakeRegionCases() {
  // One picture serves all the sizes: PictureSmaller and PictureLarger get their status by
  // requesting 128 x 80 and 48 x 32 of it, not from another JPEG.
  const auto picture = testing::SmoothPicture(96, 64);
  const auto encode = [&](testing::JpegColour colour, int lumaH, int lumaV) {
    return testing::EncodeJpeg(picture, {.colour = colour, .lumaH = lumaH, .lumaV = lumaV});
  };
  // Luma sampled 2 x 2 against chroma is 4:2:0; 2 x 1 below is 4:2:2, which halves chroma across
  // but not down.
  const Bytes yuv420 = encode(testing::JpegColour::kYCbCr, 2, 2);
  const Bytes yuv422 = encode(testing::JpegColour::kYCbCr, 2, 1);
  const Bytes grey = encode(testing::JpegColour::kGrey, 1, 1);
  // One scan more than the default scan limit allows.
  const Bytes manyScans =
      testing::EncodeJpeg(picture, {.colour = testing::JpegColour::kGrey, .scans = 101});
  const std::vector<testing::BadInput> bad = testing::BadInputs(yuv420);
  // The size must agree with the width and height in the kYuy2 rows, since the call passes the
  // length of this buffer: 2 x 64 x 48 = 6144 bytes. The fixed seed names one frame for all those
  // rows.
  const Bytes frame = RandomFrame(64, 48, 31);

  constexpr auto kJpeg = RegionExport::kJpeg;
  constexpr auto kYuy2 = RegionExport::kYuy2;
  constexpr int32_t kLimited = ZOOM_RANGE_LIMITED;
  constexpr int32_t kSeparate = ZOOM_FRAME_SEPARATE;
  constexpr int32_t kNone = ZOOM_FRAME_NONE;
  // RunRegionCase turns a negative capacity into GetMaxJPEGSize. Rows that set a limit need it as
  // a filler, because maxPicturePixels and maxScans come after outCapacity. AbovePictureLimit then
  // allows 96 x 64 - 1 = 6143 pixels, one fewer than the picture has.
  constexpr int32_t kBound = -1;
  // A window's height is cropWidth x height / width; "edges" windows end on
  // the frame's right and bottom edges.
  return {
      {{"Jpeg420/OddLeft", kJpeg, yuv420, 96, 64, 13, 5, 40}, ZOOM_STATUS_OK},
      {{"Jpeg420/Edges", kJpeg, yuv420, 96, 64, 48, 32, 48}, ZOOM_STATUS_OK},
      {{"Jpeg422/EdgesOddLeft", kJpeg, yuv422, 96, 64, 61, 40, 36}, ZOOM_STATUS_OK},
      {{"JpegGrey/LimitedRange", kJpeg, grey, 96, 64, 10, 8, 50, kLimited}, ZOOM_STATUS_OK},
      {{"Jpeg420/LimitedRangeSeparate", kJpeg, yuv420, 96, 64, 22, 10, 60, kLimited, kSeparate},
       ZOOM_STATUS_OK},
      {{"Jpeg420/Separate", kJpeg, yuv420, 96, 64, 22, 10, 60, 0, kSeparate}, ZOOM_STATUS_OK},
      {{"Jpeg420/NoFrame", kJpeg, yuv420, 96, 64, 22, 10, 60, 0, kNone}, ZOOM_STATUS_OK},
      {{"Jpeg420/PictureSmaller", kJpeg, yuv420, 128, 80, 31, 7, 64},
       ZOOM_STATUS_PICTURE_SMALLER},
      {{"Jpeg420/PictureLarger", kJpeg, yuv420, 48, 32, 5, 3, 40}, ZOOM_STATUS_PICTURE_LARGER},
      // The window reaches the bottom, so the decoder meets all the damage.
      {{"CorruptedScanData/ToTheBottom", kJpeg, BadInputNamed(bad, "CorruptedScanData"), 96, 64,
        0, 16, 72},
       ZOOM_STATUS_DAMAGED_INPUT},
      {{"HeadersOnly/OddLeft", kJpeg, BadInputNamed(bad, "HeadersOnly"), 96, 64, 7, 3, 40},
       ZOOM_STATUS_NO_PICTURE},
      {{"Jpeg420/AbovePictureLimit", kJpeg, yuv420, 96, 64, 0, 0, 48, 0, 0, kBound, 96 * 64 - 1},
       ZOOM_STATUS_PICTURE_TOO_LARGE},
      {{"Jpeg420/PictureLimitAtItsTypesEnd", kJpeg, yuv420, 96, 64, 0, 0, 48, 0, 0, kBound,
        INT64_MAX},
       ZOOM_STATUS_OK},
      {{"ManyScans/DefaultLimit", kJpeg, manyScans, 96, 64, 0, 0, 48}, ZOOM_STATUS_TOO_MANY_SCANS},
      {{"ManyScans/WithinTheLimit", kJpeg, manyScans, 96, 64, 10, 8, 48, 0, 0, kBound, 0, 101},
       ZOOM_STATUS_OK},
      {{"HeaderAnnounces65535Square/DefaultLimit", kJpeg,
        BadInputNamed(bad, "HeaderAnnounces65535Square"), 96, 64, 0, 0, 48},
       ZOOM_STATUS_PICTURE_TOO_LARGE},
      {{"Jpeg420/OutputTooSmallSeparate", kJpeg, yuv420, 96, 64, 13, 5, 40, 0, kSeparate, 200},
       ZOOM_STATUS_OUTPUT_TOO_SMALL},
      {{"Jpeg420/LengthOnly", kJpeg, yuv420, 96, 64, 13, 5, 40, 0, 0, 0},
       ZOOM_STATUS_OUTPUT_TOO_SMALL},

      {{"Yuy2/OddLeft", kYuy2, frame, 64, 48, 17, 5, 30}, ZOOM_STATUS_OK},
      {{"Yuy2/EdgesOddLeft", kYuy2, frame, 64, 48, 33, 24, 32}, ZOOM_STATUS_OK},
      // Its bottom edge falls half a row short of the frame's.
      {{"Yuy2/RightEdgeFractionalBottom", kYuy2, frame, 64, 48, 23, 16, 42}, ZOOM_STATUS_OK},
      {{"Yuy2/LimitedRange", kYuy2, frame, 64, 48, 9, 7, 40, kLimited}, ZOOM_STATUS_OK},
      {{"Yuy2/LimitedRangeSeparate", kYuy2, frame, 64, 48, 9, 7, 40, kLimited, kSeparate},
       ZOOM_STATUS_OK},
      {{"Yuy2/Separate", kYuy2, frame, 64, 48, 9, 7, 40, 0, kSeparate}, ZOOM_STATUS_OK},
      {{"Yuy2/NoFrame", kYuy2, frame, 64, 48, 9, 7, 40, 0, kNone}, ZOOM_STATUS_OK},
      // The frame stays as it was until the retry.
      {{"Yuy2/OutputTooSmallInPlace", kYuy2, frame, 64, 48, 17, 5, 30, 0, 0, 300},
       ZOOM_STATUS_OUTPUT_TOO_SMALL},
      {{"Yuy2/WindowPastTheBottom", kYuy2, frame, 64, 48, 0, 30, 40}, ZOOM_STATUS_BAD_WINDOW},
  };
}

std::string MissedPlan(const RegionPlan& plan, const RegionOutcome& outcome) {
  // Needs at least one call in the outcome, which RunRegionCase provides.
  const int32_t first = outcome.front().returned;
  if (first != plan.firstStatus) {
    return "status " + std::to_string(first) + ", not " + std::to_string(plan.firstStatus);
  }
  // For this status RunRegionCase has added a second call, so back() is the retry and not the
  // first call again. Its value need only be 0 or more; other planned failures have no retry and
  // pass on the first status alone.
  if (first == ZOOM_STATUS_OUTPUT_TOO_SMALL && outcome.back().returned < 0) {
    return "the retry with the length reported gives status " +
           std::to_string(outcome.back().returned);
  }
  return "";
}

}  // namespace jpegzoom::dll_test
