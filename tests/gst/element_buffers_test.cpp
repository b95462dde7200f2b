// SPDX-License-Identifier: BSD-3-Clause
// The element's buffer handling, driven buffer by buffer through GstHarness:
// frames in pieces, several in a buffer, junk, empty and unmappable buffers,
// caps that change. Every output must be what the library makes of the frame
// it came from, and nothing may raise a GLib warning (the test binary makes
// them fatal).
#include <gst/check/gstharness.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "library_output.h"
#include "region_reference.h"
#include "stream_bytes.h"
#include "unmappable_memory.h"

namespace jpegzoom::testing {
namespace {

// Feeds the jpegzoom element caps, buffers and events one step at a time and compares what it
// sends on with the library's own zoom of the same bytes. A table entry is a list of steps, each
// with the flow return and the output frames expected from that step alone. The fixture runs the
// steps on a harness and afterwards reads the element's bus for status messages and errors. A
// separate test follows timestamps through frames that are split over buffers or share one.
struct Output {
  Bytes jpeg;
  int width, height;
};

// One action on the harness and its expected result. Which of caps and bytes is used depends on
// kind; for kPushUnmappable only the size of bytes counts.
struct Step {
  enum Kind { kCaps, kPush, kPushUnmappable, kFlush, kEndOfStream } kind;
  std::string caps;
  Bytes bytes;
  GstFlowReturn flow = GST_FLOW_OK;  // what pushing gives
  std::vector<Output> outputs = {};  // what comes out of this step
};

// The steps run in order on one element, so a later step sees the state the earlier ones left. An
// empty error means that no element error may be posted at all.
struct BufferCase {
  std::string name;
  std::vector<Step> steps;
  std::vector<std::string> statuses;  // of the jpegzoom-frame messages, in order
  std::string error;                  // in the element error, if one is expected
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would dump the struct's
// raw bytes.
void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

Step Caps(const std::string& caps) { return {Step::kCaps, caps, {}}; }
Step Push(const Bytes& bytes, std::vector<Output> outputs = {}) {
  return {Step::kPush, "", bytes, GST_FLOW_OK, std::move(outputs)};
}
// A step that fails is expected to send nothing on, hence the empty outputs.
Step Failing(Step::Kind kind, const Bytes& bytes, GstFlowReturn flow) {
  return {kind, "", bytes, flow, {}};
}
Step Flush() { return {Step::kFlush, "", {}}; }
// Outputs are given here when the end of the stream releases a frame still being collected, as
// with the JPEG that is cut in half.
Step End(std::vector<Output> outputs = {}) {
  return {Step::kEndOfStream, "", {}, GST_FLOW_OK, std::move(outputs)};
}

// The element runs with zoom=2.
Output Zoomed(const Bytes& jpeg, int width, int height) {
  // zoom=2 means a window half as wide as the frame, so 160 gives a crop width of 80, with the
  // window's other members left at their defaults.
  return {RegionZoomJpeg(jpeg, {width / 2}, width, height).jpeg, width, height};
}

Output ZoomedYuy2(const Bytes& frame, int width, int height) {
  // The YUY2 caps in the table carry no colorimetry, and the element is expected to treat such
  // frames as limited range.
  return {RegionZoomYuy2(frame, {width / 2, 0, 0, ZOOM_RANGE_LIMITED}, width, height).jpeg, width,
          height};
}

// The library's JPEG with its frame header's width one less (below 256).
Bytes WithOddWidth(Bytes jpeg) {
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    // FF C0 starts the baseline frame header. After the marker come two bytes of length, one of
    // precision, two of height and two of width, which puts the low width byte at i + 8. Only the
    // first match is changed.
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      --jpeg[i + 8];  // the low byte of the width
      break;
    }
  }
  return jpeg;
}

// Builds the table. The position of an output matters as much as its bytes: it is listed at the
// push that completes the frame, so a frame sent a step early or late fails the count for that
// step.
std::vector<BufferCase> Cases() {
  const Bytes a = LibraryJpeg(160, 120, 1), b = LibraryJpeg(160, 120, 2);
  const Bytes small = LibraryJpeg(96, 64, 3);
  const Bytes yuy2 = PatternYuy2(64, 48, 4);
  // 162 becomes 161, which needs as many 8- or 16-pixel blocks across as before, so the scan data
  // still matches the header. The element is expected to send 160.
  const Bytes odd = WithOddWidth(LibraryJpeg(162, 120, 31));
  // 2 becomes 1, which rounds down to an output width of 0 and so cannot be negotiated.
  const Bytes narrowest = WithOddWidth(LibraryJpeg(2, 120, 32));
  // With parsed=true a buffer is one whole frame, so even an empty one counts: it gives a black
  // picture when the size is known.
  const std::string sized = "image/jpeg,width=160,height=120,parsed=true";
  // With bare caps the buffers are a byte stream from which frames are cut; an empty buffer then
  // adds nothing and gives no message.
  const std::string stream = "image/jpeg";
  const Bytes bCut = Slice(b, 0, b.size() / 2);
  // All of a and the first 100 bytes of b: a must come out at once, while the start of b waits for
  // the push that brings the rest.
  const Bytes ab = Concatenated({a, Slice(b, 0, 100)});
  return {
      {"WholeFramesWithASize",
       {Caps(sized), Push(a, {Zoomed(a, 160, 120)}), Push(b, {Zoomed(b, 160, 120)})},
       {},
       ""},
      {"AFrameInThreePieces",
       {Caps(stream), Push(Slice(a, 0, 10)), Push(Slice(a, 10, 500)),
        Push(Slice(a, 500, a.size()), {Zoomed(a, 160, 120)})},
       {},
       ""},
      {"AFrameAndAHalf",
       {Caps(stream), Push(ab, {Zoomed(a, 160, 120)}),
        Push(Slice(b, 100, b.size()), {Zoomed(b, 160, 120)})},
       {},
       ""},
      {"AFlushForgetsAFrameBegun",
       {Caps(stream), Push(Slice(a, 0, 3000)), Flush(), Push(b, {Zoomed(b, 160, 120)}), End()},
       {},
       ""},
      {"JunkBeforeBetweenAndAfter",
       {Caps(stream), Push(Junk(300, 5)), Push(a, {Zoomed(a, 160, 120)}), Push(Junk(7, 6)),
        Push(b, {Zoomed(b, 160, 120)}), Push(Junk(1000, 7)), End()},
       {},
       ""},
      {"JunkOnly", {Caps(stream), Push(Junk(5000, 8)), Push(Junk(10, 9)), End()}, {}, "No JPEG"},
      {"EmptyBuffersInAStream",
       {Caps(stream), Push({}), Push(a, {Zoomed(a, 160, 120)}), Push({}), End()},
       {},
       ""},
      {"AnEmptyFrameWithASizeIsBlack",
       {Caps(sized), Push({}, {Zoomed({}, 160, 120)}), Push(a, {Zoomed(a, 160, 120)})},
       {"no-picture"},
       ""},
      {"AnEmptyFrameBeforeAnySizeIsDropped",
       {Caps("image/jpeg,parsed=true"), Push({}), Push(a, {Zoomed(a, 160, 120)})},
       {"no-picture"},
       ""},
      {"AFrameCutOffAtTheEnd",
       {Caps(stream), Push(a, {Zoomed(a, 160, 120)}), Push(bCut), End({Zoomed(bCut, 160, 120)})},
       {"damaged-input"},
       ""},
      {"TheFrameHeaderSizeChanges",
       {Caps(stream), Push(a, {Zoomed(a, 160, 120)}), Push(small, {Zoomed(small, 96, 64)}),
        Push(b, {Zoomed(b, 160, 120)})},
       {},
       ""},
      {"AnOddWidthIsRoundedDown",
       {Caps(stream), Push(odd, {Zoomed(odd, 160, 120)})},
       {"picture-larger"},
       ""},
      {"AFrameHeaderOfWidthOneCannotBeSentOn",
       {Caps(stream), Failing(Step::kPush, narrowest, GST_FLOW_NOT_NEGOTIATED)},
       {},
       "cannot send JPEG frames of 0 x 120"},
      {"CapsChangeFromSizedToSizelessToYuy2",
       {Caps(sized), Push(a, {Zoomed(a, 160, 120)}), Caps(stream),
        Push(small, {Zoomed(small, 96, 64)}),
        Caps("video/x-raw,format=YUY2,width=64,height=48,framerate=10/1"),
        Push(yuy2, {ZoomedYuy2(yuy2, 64, 48)})},
       {},
       ""},
      {"AnUnmappableJpegBuffer",
       {Caps(stream), Failing(Step::kPushUnmappable, a, GST_FLOW_ERROR)},
       {},
       "cannot map"},
      {"AnUnmappableYuy2Buffer",
       {Caps("video/x-raw,format=YUY2,width=64,height=48,framerate=10/1"),
        Failing(Step::kPushUnmappable, yuy2, GST_FLOW_ERROR)},
       {},
       "cannot map"},
      {"AShortYuy2Buffer",
       {Caps("video/x-raw,format=YUY2,width=64,height=48,framerate=10/1"),
        Failing(Step::kPush, Slice(yuy2, 0, 100), GST_FLOW_ERROR)},
       {},
       "cannot map"},
  };
}

// Holds one element with its harness and bus, made anew for each table entry so that no state
// passes between entries.
class ElementBuffers : public ::testing::TestWithParam<BufferCase> {
 protected:
  void SetUp() override {
    harness_ = gst_harness_new("jpegzoom");
    g_object_set(harness_->element, "zoom", 2.0, NULL);
    // The element has no pipeline around it, so it needs a bus of its own for its messages to be
    // collected.
    bus_ = gst_bus_new();
    gst_element_set_bus(harness_->element, bus_);
  }
  void TearDown() override {
    gst_harness_teardown(harness_);
    // gst_element_set_bus took a reference of its own; this drops the one from gst_bus_new.
    gst_object_unref(bus_);
  }

  // Performs the step and returns its flow result. Caps and events have none, so they report
  // GST_FLOW_OK, which is the default in Step.
  GstFlowReturn Run(const Step& step) {
    switch (step.kind) {
      case Step::kCaps:
        gst_harness_set_src_caps_str(harness_, step.caps.c_str());
        return GST_FLOW_OK;
      case Step::kPush:
        // The harness takes ownership of the buffer, and the bytes are copied into it, so the step
        // stays unchanged.
        return gst_harness_push(harness_,
                                step.bytes.empty()
                                    ? gst_buffer_new()
                                    : gst_buffer_new_memdup(step.bytes.data(), step.bytes.size()));
      case Step::kPushUnmappable:
        return gst_harness_push(harness_, UnmappableBuffer(step.bytes.size()));
      case Step::kFlush:
        gst_harness_push_event(harness_, gst_event_new_flush_start());
        gst_harness_push_event(harness_, gst_event_new_flush_stop(TRUE));
        // A flush stop clears the pad's segment, and a buffer pushed without a new one would raise
        // a GStreamer warning.
        gst_harness_push_event(harness_, gst_event_new_segment(&segment_));
        return GST_FLOW_OK;
      case Step::kEndOfStream:
        gst_harness_push_event(harness_, gst_event_new_eos());
        return GST_FLOW_OK;
    }
    return GST_FLOW_ERROR;
  }

  void ExpectOutputs(const std::vector<Output>& outputs, size_t step) {
    // Counted before pulling, because a pull waits for a buffer that may never come. A wrong count
    // leaves only this method: the buffers stay queued and upset the counts of later steps, so the
    // first step reported is the one to look at.
    ASSERT_EQ(gst_harness_buffers_in_queue(harness_), outputs.size()) << "step " << step;
    for (const Output& expected : outputs) {
      GstBuffer* buffer = gst_harness_pull(harness_);
      Bytes bytes(gst_buffer_get_size(buffer));
      gst_buffer_extract(buffer, 0, bytes.data(), bytes.size());
      gst_buffer_unref(buffer);
      EXPECT_EQ(bytes, expected.jpeg) << "step " << step;
    }
    // Without an output there may be no caps on the sink pad yet.
    if (outputs.empty()) return;
    GstCaps* caps = gst_pad_get_current_caps(harness_->sinkpad);
    ASSERT_NE(caps, nullptr);
    int width = 0, height = 0;
    gst_structure_get_int(gst_caps_get_structure(caps, 0), "width", &width);
    gst_structure_get_int(gst_caps_get_structure(caps, 0), "height", &height);
    gst_caps_unref(caps);
    // The pad holds only the latest caps, so they are compared with the step's last output.
    EXPECT_EQ(width, outputs.back().width) << "step " << step;
    EXPECT_EQ(height, outputs.back().height) << "step " << step;
  }

  GstHarness* harness_ = nullptr;
  GstBus* bus_ = nullptr;
  GstSegment segment_ = [] {
    GstSegment segment;
    gst_segment_init(&segment, GST_FORMAT_TIME);
    return segment;
  }();
};

TEST_P(ElementBuffers, GiveTheLibrarysFramesOrFailCleanly) {
  const BufferCase& c = GetParam();
  for (size_t i = 0; i < c.steps.size(); ++i) {
    EXPECT_EQ(Run(c.steps[i]), c.steps[i].flow) << "step " << i;
    // Checked straight after the step, since the push runs the element in this thread and returns
    // when it is done.
    ExpectOutputs(c.steps[i].outputs, i);
  }
  std::vector<std::string> statuses;
  std::string error;
  // gst_bus_pop does not wait: it returns null once the bus is empty, which ends the loop.
  // Messages other than errors and element messages are dropped.
  while (GstMessage* message = gst_bus_pop(bus_)) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
      GError* e = nullptr;
      gchar* debug = nullptr;
      gst_message_parse_error(message, &e, &debug);
      // Message and debug text are joined, so the expected words may stand in either; debug may be
      // null.
      error += std::string(e->message) + " " + (debug != nullptr ? debug : "") + "\n";
      g_error_free(e);
      g_free(debug);
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT) {
      statuses.push_back(gst_structure_get_string(gst_message_get_structure(message), "status"));
    }
    gst_message_unref(message);
  }
  EXPECT_EQ(statuses, c.statuses);
  // An empty text is found in any string, so the case without an error needs its own exact
  // comparison.
  if (c.error.empty()) {
    EXPECT_EQ(error, "");
  } else {
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// A frame cut from the bytes takes the timestamps of the buffer it starts
// in, if it is the first to start there; a whole-frame buffer keeps its own.
TEST(ElementBufferTimestamps, FollowWhereEachFrameStarts) {
  const Bytes a = LibraryJpeg(160, 120, 20), b = LibraryJpeg(160, 120, 21);
  GstHarness* harness = gst_harness_new("jpegzoom");
  gst_harness_set_src_caps_str(harness, "image/jpeg");
  const auto push = [harness](const Bytes& bytes, GstClockTime pts) {
    GstBuffer* buffer = gst_buffer_new_memdup(bytes.data(), bytes.size());
    GST_BUFFER_PTS(buffer) = pts;
    GST_BUFFER_DURATION(buffer) = GST_SECOND;
    return gst_harness_push(harness, buffer);
  };
  ASSERT_EQ(push(Slice(a, 0, 10), 1 * GST_SECOND), GST_FLOW_OK);
  ASSERT_EQ(push(Concatenated({Slice(a, 10, a.size()), Slice(b, 0, 100)}), 2 * GST_SECOND),
            GST_FLOW_OK);
  ASSERT_EQ(push(Slice(b, 100, b.size()), 3 * GST_SECOND), GST_FLOW_OK);
  ASSERT_EQ(push(a, 4 * GST_SECOND), GST_FLOW_OK);
  ASSERT_EQ(push(Concatenated({a, b}), 5 * GST_SECOND), GST_FLOW_OK);
  // The first frame begins in buffer 1 and the second in buffer 2, though they are completed in 2
  // and 3. No frame begins in buffer 3, so 3 s is missing. Buffer 5 holds two frames: the first
  // takes 5 s, the second gets no timestamp.
  const GstClockTime expected[] = {1 * GST_SECOND, 2 * GST_SECOND, 4 * GST_SECOND, 5 * GST_SECOND,
                                   GST_CLOCK_TIME_NONE};
  ASSERT_EQ(gst_harness_buffers_in_queue(harness), G_N_ELEMENTS(expected));
  for (GstClockTime pts : expected) {
    GstBuffer* out = gst_harness_pull(harness);
    EXPECT_EQ(GST_BUFFER_PTS(out), pts);
    gst_buffer_unref(out);
  }
  gst_harness_teardown(harness);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ElementBuffers, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BufferCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace jpegzoom::testing
