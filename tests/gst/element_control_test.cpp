// SPDX-License-Identifier: BSD-3-Clause
// Live pan and zoom: a GstController animates the window frame by frame, and
// a window that does not fit the frame at some moment (a change in flight)
// is moved inside it for that frame instead of stopping the stream.
#include <gst/check/gstharness.h>
#include <gst/controller/gstdirectcontrolbinding.h>
#include <gst/controller/gstinterpolationcontrolsource.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "library_output.h"
#include "pipeline_run.h"
#include "region_reference.h"

namespace jpegzoom::testing {
namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr GstClockTime kFrame = GST_SECOND / 30;

using Points = std::vector<std::pair<int, double>>;  // frame, value

// The property follows the points: a straight line between them, or (linear
// false) each value held until the next point.
void Animate(GstElement* element, const char* property, const Points& points, bool linear) {
  GstControlSource* source = gst_interpolation_control_source_new();
  g_object_set(source, "mode", linear ? GST_INTERPOLATION_MODE_LINEAR : GST_INTERPOLATION_MODE_NONE,
               NULL);
  for (const auto& [frame, value] : points) {
    gst_timed_value_control_source_set(GST_TIMED_VALUE_CONTROL_SOURCE(source), frame * kFrame,
                                       value);
  }
  gst_object_add_control_binding(GST_OBJECT(element), gst_direct_control_binding_new_absolute(
                                                          GST_OBJECT(element), property, source));
  gst_object_unref(source);
}

std::string Pipeline(int frames, const char* encoder) {
  return "videotestsrc num-buffers=" + std::to_string(frames) +
         " pattern=ball ! video/x-raw,format=YUY2,width=320,height=240,framerate=30/1,"
         "colorimetry=1:4:0:0 ! " +
         encoder +
         " tee name=in ! queue ! appsink name=input sync=false wait-on-eos=false "
         "in. ! queue ! jpegzoom name=zoom post-messages=true ! "
         "appsink name=jpeg sync=false wait-on-eos=false";
}

PipelineRun RunAnimated(int frames, const char* encoder,
                        const std::function<void(GstElement* zoom)>& animate) {
  return RunPipeline(Pipeline(frames, encoder), {}, [&](GstElement* pipeline) {
    GstElement* zoom = gst_bin_get_by_name(GST_BIN(pipeline), "zoom");
    animate(zoom);
    gst_object_unref(zoom);
  });
}

Window WindowOf(const Structure& message) {
  return {MessageInt(message, "window-width"), MessageInt(message, "window-left"),
          MessageInt(message, "window-top")};
}

// Each output is the library's zoom of its input with the window its message
// names.
void ExpectTheLibrarysFrames(const PipelineRun& run, size_t frames, bool jpegInput) {
  ASSERT_EQ(run.error, "");
  ASSERT_EQ(run.samples.at("input").size(), frames);
  ASSERT_EQ(run.samples.at("jpeg").size(), frames);
  ASSERT_EQ(run.frameMessages.size(), frames);
  for (size_t i = 0; i < frames; ++i) {
    const Bytes input = BufferBytes(run.samples.at("input")[i].get());
    const Window window = WindowOf(run.frameMessages[i]);
    const RegionOutput expected = jpegInput ? RegionZoomJpeg(input, window, kWidth, kHeight)
                                            : RegionZoomYuy2(input, window, kWidth, kHeight);
    ASSERT_EQ(expected.status, ZOOM_STATUS_OK) << "frame " << i;
    EXPECT_EQ(BufferBytes(run.samples.at("jpeg")[i].get()), expected.jpeg) << "frame " << i;
  }
}

class ElementControl : public ::testing::TestWithParam<const char*> {};

// zoom from 1 to 4 over 60 frames: the window narrows frame by frame.
TEST_P(ElementControl, AZoomRampNarrowsTheWindowFrameByFrame) {
  const bool jpegInput = *GetParam() != '\0';
  const PipelineRun run = RunAnimated(60, GetParam(), [](GstElement* zoom) {
    Animate(zoom, "zoom", {{0, 1.0}, {59, 4.0}}, true);
  });
  ExpectTheLibrarysFrames(run, 60, jpegInput);
  if (run.frameMessages.size() != 60) return;
  std::set<int> widths;
  for (size_t i = 0; i < 60; ++i) {
    const Window window = WindowOf(run.frameMessages[i]);
    if (i > 0) {
      EXPECT_LE(window.cropWidth, WindowOf(run.frameMessages[i - 1]).cropWidth) << i;
    }
    widths.insert(window.cropWidth);
  }
  EXPECT_EQ(WindowOf(run.frameMessages.front()).cropWidth, kWidth);
  EXPECT_EQ(WindowOf(run.frameMessages.back()).cropWidth, kWidth / 4);
  // A smooth ramp, not a few steps.
  EXPECT_GT(widths.size(), 40u);
}

// zoom, left and top change at different frames, as an application setting
// them one after the other would: frame 1 asks for the whole frame's width at
// left 160, top 120, which cannot fit; it is zoomed at 0, 0 instead.
TEST_P(ElementControl, AWindowThatCannotFitIsMovedInsideForThatFrame) {
  const bool jpegInput = *GetParam() != '\0';
  const PipelineRun run = RunAnimated(5, GetParam(), [](GstElement* zoom) {
    Animate(zoom, "zoom", {{0, 2.0}, {1, 1.0}, {3, 2.0}}, false);
    Animate(zoom, "left", {{0, 160}, {2, 0}, {4, 160}}, false);
    Animate(zoom, "top", {{0, 120}, {2, 0}, {4, 120}}, false);
  });
  ExpectTheLibrarysFrames(run, 5, jpegInput);
  const std::vector<std::vector<int>> expected = {
      {160, 160, 120}, {320, 0, 0}, {320, 0, 0}, {160, 0, 0}, {160, 160, 120}};
  ASSERT_EQ(run.frameMessages.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Window window = WindowOf(run.frameMessages[i]);
    EXPECT_EQ((std::vector<int>{window.cropWidth, window.left, window.top}), expected[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Input, ElementControl, ::testing::Values("", "jpegenc !"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param != '\0' ? "Jpeg" : "Yuy2");
                         });

// The same through g_object_set between frames, one property at a time.
TEST(ElementProperties, SetWhilePlayingNeverStopTheStream) {
  GstHarness* harness = gst_harness_new("jpegzoom");
  gst_harness_set_src_caps_str(harness,
                               "video/x-raw,format=YUY2,width=320,height=240,framerate=30/1,"
                               "colorimetry=1:4:0:0");
  g_object_set(harness->element, "zoom", 2.0, "left", 160, "top", 120, NULL);
  struct Change {
    const char* property;
    int value;  // zoom as a whole number
    Window window;
  };
  const Change changes[] = {{"zoom", 1, {320, 0, 0}},
                            {"left", 0, {320, 0, 0}},
                            {"zoom", 2, {160, 0, 120}},
                            {"left", 160, {160, 160, 120}}};
  for (const Change& change : changes) {
    if (std::string(change.property) == "zoom") {
      g_object_set(harness->element, "zoom", static_cast<double>(change.value), NULL);
    } else {
      g_object_set(harness->element, change.property, change.value, NULL);
    }
    const Bytes frame = PatternYuy2(kWidth, kHeight, static_cast<uint32_t>(change.value));
    ASSERT_EQ(gst_harness_push(harness, gst_buffer_new_memdup(frame.data(), frame.size())),
              GST_FLOW_OK)
        << change.property;
    GstBuffer* out = gst_harness_pull(harness);
    Bytes jpeg(gst_buffer_get_size(out));
    gst_buffer_extract(out, 0, jpeg.data(), jpeg.size());
    gst_buffer_unref(out);
    EXPECT_EQ(jpeg, RegionZoomYuy2(frame, change.window, kWidth, kHeight).jpeg) << change.property;
  }
  gst_harness_teardown(harness);
}

}  // namespace
}  // namespace jpegzoom::testing
