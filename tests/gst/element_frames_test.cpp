// SPDX-License-Identifier: BSD-3-Clause
// videotestsrc frames, raw YUY2 and JPEG, through jpegzoom: one JPEG per frame,
// byte for byte what the library makes of the same frame, timestamps kept,
// and readable by jpegdec.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "library_output.h"
#include "pipeline_run.h"
#include "region_reference.h"

namespace jpegzoom::testing {
namespace {

// Runs whole pipelines from a test source through jpegzoom and compares the results with direct
// library calls. A tee keeps the exact frames the element receives, and a second one keeps its
// JPEGs and also passes them to jpegdec. After a run, the shared check covers frame counts,
// timestamps, caps and decoded size; then the test feeds the kept inputs to the library and
// compares the JPEGs byte by byte. Parameter tables vary the window, the kind of input and the
// colour range.
constexpr int kWidth = 320, kHeight = 240, kFrames = 6;

// properties goes into the pipeline text as it stands, and window is what the library gets for the
// same setting. The two must agree: zoom=1.5 goes with 213, since 320 / 1.5 is 213.3.
struct ZoomSetting {
  const char* properties;
  Window window;
};

// Quotes make the setting without properties visible in a failure message.
void PrintTo(const ZoomSetting& setting, std::ostream* os) {
  *os << '"' << setting.properties << '"';
}

class ElementFrames : public ::testing::TestWithParam<ZoomSetting> {};

// The source frames are kept by a branch of their own, beside the element's
// JPEGs and jpegdec's reading of them.
// Full range (1:4:0:0) unless said otherwise.
std::string PipelineFor(const std::string& source, const char* properties,
                        const std::string& colorimetry = "1:4:0:0") {
  // source is empty or an encoder with its trailing "!". It stands before the first tee, so the
  // input sink keeps the same bytes that jpegzoom reads. The queues give each branch its own
  // thread; without them one sink could block the tee and starve the others. sync=false lets the
  // sinks run without waiting for the clock.
  return "videotestsrc num-buffers=" + std::to_string(kFrames) + " pattern=ball ! " +
         "video/x-raw,format=YUY2,width=" + std::to_string(kWidth) +
         ",height=" + std::to_string(kHeight) + ",framerate=25/1,colorimetry=" + colorimetry +
         " ! " + source +
         " tee name=in ! queue ! appsink name=input sync=false wait-on-eos=false "
         "in. ! queue ! jpegzoom " +
         properties +
         " ! tee name=out "
         "out. ! queue ! appsink name=jpeg sync=false wait-on-eos=false "
         "out. ! queue ! jpegdec ! appsink name=decoded sync=false wait-on-eos=false";
}

// Comes before the frame comparisons in the tests, since it establishes that the three sinks hold
// kFrames samples each.
void ExpectFramesAndTimestamps(const PipelineRun& run) {
  ASSERT_EQ(run.error, "");
  ASSERT_EQ(run.samples.at("input").size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(run.samples.at("jpeg").size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(run.samples.at("decoded").size(), static_cast<size_t>(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    GstSample* jpeg = run.samples.at("jpeg")[i].get();
    GstBuffer* in = gst_sample_get_buffer(run.samples.at("input")[i].get());
    GstBuffer* out = gst_sample_get_buffer(jpeg);
    EXPECT_EQ(GST_BUFFER_PTS(out), GST_BUFFER_PTS(in)) << "frame " << i;
    EXPECT_EQ(GST_BUFFER_DURATION(out), GST_BUFFER_DURATION(in)) << "frame " << i;
    EXPECT_EQ(CapsName(jpeg), "image/jpeg");
    // The output keeps the full frame size whatever the window, because the crop is scaled back
    // up.
    EXPECT_EQ(CapsSize(jpeg), std::make_pair(kWidth, kHeight));
    int num = 0, den = 0;
    gst_structure_get_fraction(gst_caps_get_structure(gst_sample_get_caps(jpeg), 0), "framerate",
                               &num, &den);
    EXPECT_EQ(num, 25);
    EXPECT_EQ(den, 1);
    GstSample* decoded = run.samples.at("decoded")[i].get();
    EXPECT_EQ(CapsName(decoded), "video/x-raw");
    EXPECT_EQ(CapsSize(decoded), std::make_pair(kWidth, kHeight));
  }
}

TEST_P(ElementFrames, Yuy2FramesBecomeTheLibrarysJpegs) {
  const PipelineRun run = RunPipeline(PipelineFor("", GetParam().properties));
  ExpectFramesAndTimestamps(run);
  for (int i = 0; i < kFrames; ++i) {
    const Bytes frame = BufferBytes(run.samples.at("input")[i].get());
    // Two bytes per pixel without row padding, 153600 in all, the layout in which the frame is
    // handed to the library.
    ASSERT_EQ(frame.size(), 2u * kWidth * kHeight);
    const Window& window = GetParam().window;
    const RegionOutput expected = RegionZoomYuy2(frame, window, kWidth, kHeight);
    ASSERT_EQ(expected.status, ZOOM_STATUS_OK);
    EXPECT_EQ(BufferBytes(run.samples.at("jpeg")[i].get()), expected.jpeg) << "frame " << i;
    // ZoomWithLibrary takes a crop width but no origin or range, so it can be compared only for a
    // full-range window at the top left. There both library calls must give the same stream.
    if (window.left == 0 && window.top == 0 && window.inputRange == ZOOM_RANGE_FULL) {
      EXPECT_EQ(expected.jpeg, ZoomWithLibrary(frame, window.cropWidth, kWidth, kHeight).jpeg);
    }
  }
}

TEST_P(ElementFrames, JpegFramesBecomeTheLibrarysJpegs) {
  const PipelineRun run = RunPipeline(PipelineFor("jpegenc !", GetParam().properties));
  ExpectFramesAndTimestamps(run);
  for (int i = 0; i < kFrames; ++i) {
    const Bytes input = BufferBytes(run.samples.at("input")[i].get());
    const RegionOutput expected = RegionZoomJpeg(input, GetParam().window, kWidth, kHeight);
    // Unlike the YUY2 test, this also lets statuses above ZOOM_STATUS_OK pass; the bytes must
    // match all the same.
    ASSERT_GE(expected.status, ZOOM_STATUS_OK);
    EXPECT_EQ(BufferBytes(run.samples.at("jpeg")[i].get()), expected.jpeg) << "frame " << i;
  }
}

// expected is the range handed to the library, not one read back from the element. A wrong choice
// by the element shows up as different JPEG bytes.
struct RangeCase {
  const char* colorimetry;
  const char* properties;
  int32_t expected;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.colorimetry << " " << c.properties; }

class ElementInputRange : public ::testing::TestWithParam<RangeCase> {};

// auto follows the caps' colorimetry; full and limited override it.
TEST_P(ElementInputRange, FollowsTheCapsUnlessForced) {
  const RangeCase& c = GetParam();
  const PipelineRun run = RunPipeline(PipelineFor("", c.properties, c.colorimetry));
  ExpectFramesAndTimestamps(run);
  for (int i = 0; i < kFrames; ++i) {
    const Bytes frame = BufferBytes(run.samples.at("input")[i].get());
    const RegionOutput expected =
        RegionZoomYuy2(frame, {kWidth / 2, 0, 0, c.expected}, kWidth, kHeight);
    EXPECT_EQ(BufferBytes(run.samples.at("jpeg")[i].get()), expected.jpeg) << "frame " << i;
  }
}

// Cases without input-range check that the default acts like auto. The last two force the opposite
// of what their caps say, so an element that ignored the property would fail them.
INSTANTIATE_TEST_SUITE_P(
    Colorimetry, ElementInputRange,
    ::testing::Values(RangeCase{"bt601", "zoom=2", ZOOM_RANGE_LIMITED},
                      RangeCase{"bt709", "zoom=2 input-range=auto", ZOOM_RANGE_LIMITED},
                      RangeCase{"1:4:0:0", "zoom=2", ZOOM_RANGE_FULL},
                      RangeCase{"bt601", "zoom=2 input-range=full", ZOOM_RANGE_FULL},
                      RangeCase{"1:4:0:0", "zoom=2 input-range=limited", ZOOM_RANGE_LIMITED}));

// crop-width wins over zoom; zoom rounds width / zoom to the nearest pixel;
// a window anywhere, touching the right and bottom edges, and limited range.
INSTANTIATE_TEST_SUITE_P(Settings, ElementFrames,
                         ::testing::Values(ZoomSetting{"zoom=2", {160}},
                                           ZoomSetting{"zoom=1.5", {213}},
                                           ZoomSetting{"zoom=3 crop-width=100", {100}},
                                           ZoomSetting{"", {kWidth}},
                                           ZoomSetting{"zoom=2 left=80 top=60", {160, 80, 60}},
                                           ZoomSetting{"zoom=4 left=241 top=180", {80, 241, 180}},
                                           ZoomSetting{"crop-width=200 top=30 input-range=limited",
                                                       {200, 0, 30, ZOOM_RANGE_LIMITED}}));

}  // namespace
}  // namespace jpegzoom::testing
