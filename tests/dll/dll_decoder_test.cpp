// SPDX-License-Identifier: BSD-3-Clause
// Beside the FFmpeg DLLs built from Debian's source (scripts/
// build-ffmpeg-windows.sh), ZoomJPEG and ZoomJPEGEx decode, and give the
// native build's bytes for every JPEG of the reference file; the region
// exports give the native build's bytes and results for every region case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dll_test_support.h"
#include "jpeg_reference_cases.h"
#include "region_reference_cases.h"
#include "zoom_api.h"

namespace jpegzoom::dll_test {
namespace {

TEST(DllZoomJpegDecoder, GivesBackTheFlatGreyBlock) {
  Bytes grey(128, 0x80);
  const Bytes input = ZoomYuy2(grey, 0, 8, 8);
  JpegCase c{"flat grey", input, static_cast<int32_t>(input.size()), false, 8, 8, 0};
  EXPECT_TRUE(SameBytes(RunJpegCase(c), input));
}

TEST(DllZoomJpegDecoder, MatchesTheNativeBuild) {
  ReferenceFile reference;
  ASSERT_TRUE(LoadReferenceFile(reference));
  ASSERT_FALSE(reference.jpegCases.empty());
  for (std::size_t i = 0; i < reference.jpegCases.size(); ++i) {
    const JpegCase& c = reference.jpegCases[i];
    SCOPED_TRACE(c.name);
    const Bytes& expected = reference.jpegOutputs[i];
    EXPECT_TRUE(SameBytes(RunJpegCase(c), expected));

    // The Ex form, given room for exactly that stream, writes it too.
    Bytes exact(expected.size());
    const int32_t length =
        ZoomJPEGEx(c.nullData ? nullptr : c.jpeg.data(), c.cropWidth, c.height, c.jpegSize,
                   exact.data(), static_cast<int32_t>(exact.size()), c.width, c.height);
    EXPECT_EQ(length, static_cast<int32_t>(expected.size()));
    EXPECT_TRUE(SameBytes(exact, expected)) << "ZoomJPEGEx";
  }
}

void ExpectSameCall(const RegionCall& actual, const RegionCall& expected) {
  EXPECT_EQ(actual.returned, expected.returned) << "returned";
  for (const ResultField& f : ResultFields()) {
    EXPECT_EQ(actual.result.*f.member, expected.result.*f.member) << f.name;
  }
  EXPECT_TRUE(SameBytes(actual.output, expected.output)) << "outJpeg";
  EXPECT_TRUE(SameBytes(actual.frame, expected.frame)) << "the caller's frame";
  EXPECT_TRUE(SameBytes(actual.zoomedFrame, expected.zoomedFrame)) << "zoomedFrame";
}

// ZoomYUY2Region sits here too: one wine start covers both region exports.
TEST(DllRegion, MatchesTheNativeBuild) {
  ReferenceFile reference;
  ASSERT_TRUE(LoadReferenceFile(reference));
  ASSERT_FALSE(reference.regionCases.empty());
  for (std::size_t i = 0; i < reference.regionCases.size(); ++i) {
    SCOPED_TRACE(reference.regionCases[i].name);
    const RegionOutcome actual = RunRegionCase(reference.regionCases[i]);
    const RegionOutcome& expected = reference.regionOutcomes[i];
    ASSERT_EQ(actual.size(), expected.size()) << "calls";
    for (std::size_t call = 0; call < actual.size(); ++call) {
      SCOPED_TRACE(call == 0 ? "call" : "retry");
      ExpectSameCall(actual[call], expected[call]);
    }
  }
}

}  // namespace
}  // namespace jpegzoom::dll_test
