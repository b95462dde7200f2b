// Beside the FFmpeg DLLs built from Debian's source (scripts/
// build-ffmpeg-windows.sh), ZoomJPEG decodes, and gives the native build's
// bytes for every JPEG of the reference file.
#include <gtest/gtest.h>

#include <algorithm>

#include "dll_test_support.h"
#include "jpeg_reference_cases.h"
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
    EXPECT_TRUE(SameBytes(RunJpegCase(c), reference.jpegOutputs[i]));
  }
}

}  // namespace
}  // namespace jpegzoom::dll_test
