// SPDX-License-Identifier: BSD-3-Clause
// Streams fed through appsrc: a JPEG that holds no picture among good ones,
// and a frame size that changes mid-stream.
#include <gst/app/gstappsrc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jpeg_test_support.h"
#include "library_output.h"
#include "pipeline_run.h"
#include "region_reference.h"

namespace jpegzoom::testing {
namespace {

// Runs the jpegzoom element in whole pipelines and compares its JPEGs byte for byte with those the
// library makes of the same input. An input's index is its identity: PushBuffer turns it into a
// time stamp, and outputs and frame messages are traced back to their input by that stamp. The
// appsrc tests hand RunPipeline a callback that pushes the buffers and then ends the stream. What
// comes back is the pipeline's error, the samples under their appsink's name and the frame
// messages. The error is checked before the samples, as a stopped pipeline may have delivered just
// some of them.
constexpr GstClockTime kFrameDuration = GST_SECOND / 10;

// Input 3, for example, is stamped 300 ms. The pipeline must have an appsrc named src; the lookup
// returns a new reference, which is given back at the end.
void PushBuffer(GstElement* pipeline, const Bytes& bytes, int index) {
  GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
  GstBuffer* buffer = gst_buffer_new_memdup(bytes.data(), bytes.size());
  GST_BUFFER_PTS(buffer) = index * kFrameDuration;
  GST_BUFFER_DURATION(buffer) = kFrameDuration;
  // Takes over the buffer's reference, so the buffer is not unreferenced here.
  gst_app_src_push_buffer(GST_APP_SRC(src), buffer);
  gst_object_unref(src);
}

// Must follow the last push: appsrc sends the end of the stream after the buffers already queued.
void EndStream(GstElement* pipeline) {
  GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
  gst_app_src_end_of_stream(GST_APP_SRC(src));
  gst_object_unref(src);
}

// The new caps hold for the buffers pushed after this call. appsrc keeps a reference of its own,
// so the parsed caps are released here.
void SetSourceCaps(GstElement* pipeline, const std::string& caps) {
  GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
  GstCaps* parsed = gst_caps_from_string(caps.c_str());
  gst_app_src_set_caps(GST_APP_SRC(src), parsed);
  gst_caps_unref(parsed);
  gst_object_unref(src);
}

std::string Yuy2Caps(int width, int height) {
  return "video/x-raw,format=YUY2,width=" + std::to_string(width) +
         ",height=" + std::to_string(height) + ",framerate=10/1";
}

// Each branch of the tee needs its queue, and so its own thread: without them, one appsink waiting
// in preroll would block the tee before the other got a buffer. With wait-on-eos=false the end of
// the stream passes even while samples are still unread. The leading space lets the text follow
// any element's properties.
constexpr const char* kSinks =
    " ! tee name=out out. ! queue ! appsink name=jpeg sync=false wait-on-eos=false "
    "out. ! queue ! jpegdec ! appsink name=decoded sync=false wait-on-eos=false";

// The other tests say something about this build only if the registry did not pick up another
// jpegzoom. The file name belongs to the plugin, so it is compared before the plugin is released.
TEST(ElementPlugin, IsTheBuildTreesPlugin) {
  GstElementFactory* factory = gst_element_factory_find("jpegzoom");
  ASSERT_NE(factory, nullptr);
  GstPlugin* plugin = gst_plugin_feature_get_plugin(GST_PLUGIN_FEATURE(factory));
  ASSERT_NE(plugin, nullptr);
  EXPECT_STREQ(gst_plugin_get_filename(plugin), JPEGZOOM_GST_PLUGIN);
  gst_object_unref(plugin);
  gst_object_unref(factory);
}

// JpegSource's caps spell out the same size, so the two must change together.
constexpr int kJpegWidth = 160, kJpegHeight = 120;

// The properties go after zoom=2 and may be empty. The size in the caps is the one Expected zooms
// at, also for inputs that carry no size themselves.
std::string JpegSource(const std::string& properties) {
  return "appsrc name=src format=time "
         "caps=image/jpeg,width=160,height=120,framerate=10/1,parsed=true ! "
         "jpegzoom zoom=2 " +
         properties + kSinks;
}

PipelineRun RunJpegs(const std::string& properties, const std::vector<Bytes>& inputs) {
  return RunPipeline(JpegSource(properties), [&](GstElement* pipeline) {
    for (size_t i = 0; i < inputs.size(); ++i) PushBuffer(pipeline, inputs[i], static_cast<int>(i));
    EndStream(pipeline);
  });
}

std::string MessageStatus(const Structure& message) {
  return gst_structure_get_string(message.get(), "status");
}

// A message without the field reads as 0, which is also the stamp of frame 0.
GstClockTime MessageTimestamp(const Structure& message) {
  guint64 timestamp = 0;
  gst_structure_get_uint64(message.get(), "timestamp", &timestamp);
  return timestamp;
}

// A good frame, two that hold no picture (not a JPEG; cut inside its tables),
// one cut inside its scan, which decodes in part, and a good one again.
std::vector<Bytes> StreamWithBrokenJpegs() {
  // The first and last frames are the same bytes, so only their time stamps tell their outputs
  // apart.
  const Bytes good = LibraryJpeg(kJpegWidth, kJpegHeight, 7);
  return {good, Bytes{0xFF, 0xD8, 0x12, 0x34, 0x56}, Bytes(good.begin(), good.begin() + 40),
          Bytes(good.begin(), good.begin() + good.size() / 2), good};
}

// The crop width of 80 is the 160 of the frame divided by the zoom of 2. Input without a picture
// gives a JPEG too, so an empty input yields the reference for refused pictures.
Bytes Expected(const Bytes& input) {
  return RegionZoomJpeg(input, {kJpegWidth / 2}, kJpegWidth, kJpegHeight).jpeg;
}

// The frame is the input's index, not the output's; the two differ once frames are dropped.
struct FrameNote {
  int frame;
  const char* status;
};

void ExpectNotes(const PipelineRun& run, const std::vector<FrameNote>& notes) {
  ASSERT_EQ(run.frameMessages.size(), notes.size());
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(MessageStatus(run.frameMessages[i]), notes[i].status) << "message " << i;
    EXPECT_EQ(MessageTimestamp(run.frameMessages[i]), notes[i].frame * kFrameDuration);
  }
}

// Frame by frame, the outputs are the inputs at these indices.
void ExpectOutputsOf(const PipelineRun& run, const std::vector<Bytes>& inputs,
                     const std::vector<int>& kept) {
  ASSERT_EQ(run.error, "");
  ASSERT_EQ(run.samples.at("jpeg").size(), kept.size());
  // The decoded branch is only counted: jpegdec must get one picture out of each output.
  ASSERT_EQ(run.samples.at("decoded").size(), kept.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    GstSample* sample = run.samples.at("jpeg")[i].get();
    EXPECT_EQ(BufferBytes(sample), Expected(inputs[kept[i]])) << "output " << i;
    // Dropping leaves a gap in time and does not renumber: with 0, 3, 4 kept, output 1 is input 3
    // and is stamped 300 ms.
    EXPECT_EQ(GST_BUFFER_PTS(gst_sample_get_buffer(sample)), kept[i] * kFrameDuration);
  }
}

TEST(ElementStream, BrokenJpegsComeOutWithAMessage) {
  const std::vector<Bytes> inputs = StreamWithBrokenJpegs();
  const PipelineRun run = RunJpegs("", inputs);
  ExpectOutputsOf(run, inputs, {0, 1, 2, 3, 4});
  // YUY2 has two bytes a pixel, luma at even places and chroma at odd ones; luma 0 with chroma
  // 0x80 is black. This reference comes from raw pixels, so it shows what the frames without a
  // picture look like, which comparing with the library's output for the same broken input cannot.
  Bytes blackFrame(2 * kJpegWidth * kJpegHeight, 0);
  for (size_t i = 1; i < blackFrame.size(); i += 2) blackFrame[i] = 0x80;
  const Bytes black = ZoomWithLibrary(blackFrame, kJpegWidth, kJpegWidth, kJpegHeight).jpeg;
  EXPECT_NE(BufferBytes(run.samples.at("jpeg")[0].get()), black);
  EXPECT_EQ(BufferBytes(run.samples.at("jpeg")[1].get()), black);
  EXPECT_EQ(BufferBytes(run.samples.at("jpeg")[2].get()), black);
  EXPECT_NE(BufferBytes(run.samples.at("jpeg")[3].get()), black);
  // Clean frames post nothing unless asked.
  ExpectNotes(run, {{1, "no-picture"}, {2, "no-picture"}, {3, "damaged-input"}});
}

TEST(ElementStream, FramesWithoutPictureCanBeDropped) {
  const std::vector<Bytes> inputs = StreamWithBrokenJpegs();
  const PipelineRun run = RunJpegs("on-no-picture=drop", inputs);
  // A damaged frame still holds a picture.
  ExpectOutputsOf(run, inputs, {0, 3, 4});
  // Dropped frames are reported just as kept ones are.
  ExpectNotes(run, {{1, "no-picture"}, {2, "no-picture"}, {3, "damaged-input"}});
}

TEST(ElementStream, AFrameWithoutPictureCanStopTheStream) {
  // How many frames reach the sinks before the error stops the pipeline
  // depends on the queues' threads: only the error is certain.
  const PipelineRun run = RunJpegs("on-no-picture=error", StreamWithBrokenJpegs());
  EXPECT_NE(run.error.find("holds no picture (no-picture)"), std::string::npos) << run.error;
}

TEST(ElementStream, PictureOverTheLimitIsTreatedAsNoPicture) {
  const Bytes good = LibraryJpeg(kJpegWidth, kJpegHeight, 9);
  // The picture has 160 x 120 = 19200 pixels, one more than this limit. Messages are asked for
  // because the allowed run below must report "ok", which is otherwise not posted.
  const PipelineRun limited = RunJpegs("max-picture-pixels=19199 post-messages=true", {good});
  ASSERT_EQ(limited.error, "");
  ASSERT_EQ(limited.samples.at("jpeg").size(), 1u);
  EXPECT_EQ(BufferBytes(limited.samples.at("jpeg")[0].get()), Expected(Bytes{}));
  ASSERT_EQ(limited.frameMessages.size(), 1u);
  EXPECT_EQ(MessageStatus(limited.frameMessages[0]), "picture-too-large");
  // The message gives the width the JPEG declares even though the picture is refused; a missing
  // field would leave 0 and fail.
  int declaredWidth = 0;
  gst_structure_get_int(limited.frameMessages[0].get(), "picture-width", &declaredWidth);
  EXPECT_EQ(declaredWidth, kJpegWidth);

  const PipelineRun allowed = RunJpegs("max-picture-pixels=40000 post-messages=true", {good});
  ASSERT_EQ(allowed.samples.at("jpeg").size(), 1u);
  EXPECT_EQ(BufferBytes(allowed.samples.at("jpeg")[0].get()), Expected(good));
  ASSERT_EQ(allowed.frameMessages.size(), 1u);
  EXPECT_EQ(MessageStatus(allowed.frameMessages[0]), "ok");
}

// A window that does not fit is moved inside the frame, as far as needed.
// A progressive JPEG of more scans than max-scans allows is not decoded and
// is treated as a frame without a picture.
TEST(ElementStream, AJpegOfTooManyScansIsTreatedAsNoPicture) {
  JpegOptions options;
  options.colour = JpegColour::kGrey;
  options.scans = 101;
  const Bytes jpeg = EncodeJpeg(SmoothPicture(kJpegWidth, kJpegHeight), options);
  // The reference gets maxScans and the element gets the properties, so both must state the same
  // limit; 0 goes with the case that leaves the property unset. The limit is inclusive: 101 scans
  // pass at 101 and fail at 100.
  struct Case {
    const char* properties;
    int32_t maxScans;
    const char* status;
  };
  for (const Case& c : {Case{"", 0, "too-many-scans"}, Case{"max-scans=100", 100, "too-many-scans"},
                        Case{"max-scans=101", 101, "ok"},
                        Case{"max-scans=100 on-no-picture=drop", 100, "too-many-scans"}}) {
    const PipelineRun run = RunJpegs(std::string("post-messages=true ") + c.properties, {jpeg});
    ASSERT_EQ(run.error, "") << c.properties;
    ASSERT_EQ(run.frameMessages.size(), 1u) << c.properties;
    EXPECT_EQ(MessageStatus(run.frameMessages[0]), c.status) << c.properties;
    const bool dropped = std::string(c.properties).find("drop") != std::string::npos;
    ASSERT_EQ(run.samples.at("jpeg").size(), dropped ? 0u : 1u) << c.properties;
    if (dropped) continue;
    const RegionOutput expected =
        RegionZoomJpeg(jpeg, {kJpegWidth / 2}, kJpegWidth, kJpegHeight, 0, c.maxScans);
    EXPECT_EQ(BufferBytes(run.samples.at("jpeg")[0].get()),
              expected.status == ZOOM_STATUS_OK ? expected.jpeg : Expected(Bytes{}))
        << c.properties;
  }
}

TEST(ElementStream, AWindowOutsideTheFrameIsMovedInside) {
  // The input branch keeps the very frames the element was given, for the reference to zoom.
  const PipelineRun run = RunPipeline(
      "videotestsrc num-buffers=2 ! video/x-raw,format=YUY2,width=160,height=120 ! "
      "tee name=in ! queue ! appsink name=input sync=false wait-on-eos=false "
      "in. ! queue ! jpegzoom zoom=2 left=100 top=70 post-messages=true input-range=full ! "
      "appsink name=jpeg sync=false wait-on-eos=false");
  ASSERT_EQ(run.error, "");
  ASSERT_EQ(run.samples.at("jpeg").size(), 2u);
  ASSERT_EQ(run.frameMessages.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // Zoom 2 makes the window 80 x 60. From left 100 it would end at 180, so it moves to 160 - 80
    // = 80; from top 70 it would end at 130, so it moves to 120 - 60 = 60.
    EXPECT_EQ(MessageInt(run.frameMessages[i], "window-left"), 80);
    EXPECT_EQ(MessageInt(run.frameMessages[i], "window-top"), 60);
    EXPECT_EQ(MessageInt(run.frameMessages[i], "window-width"), 80);
    const Bytes frame = BufferBytes(run.samples.at("input")[i].get());
    EXPECT_EQ(BufferBytes(run.samples.at("jpeg")[i].get()),
              RegionZoomYuy2(frame, {80, 80, 60}, 160, 120).jpeg);
  }
}

TEST(ElementStream, FrameSizeChangesMidStream) {
  struct Segment {
    int width, height;
  };
  // The size shrinks and then grows again; 322 x 180 is no multiple of 16 either way, and half of
  // 322 is an odd crop width.
  const Segment segments[] = {{320, 240}, {160, 120}, {322, 180}};
  std::vector<Bytes> frames;
  const PipelineRun run =
      RunPipeline("appsrc name=src format=time caps=" + Yuy2Caps(320, 240) +
                      " ! jpegzoom zoom=2 input-range=full" + kSinks,
                  [&](GstElement* pipeline) {
                    int index = 0;
                    for (const Segment& segment : segments) {
                      // Set before the segment's two buffers, so that both are read at the new
                      // size.
                      SetSourceCaps(pipeline, Yuy2Caps(segment.width, segment.height));
                      for (int i = 0; i < 2; ++i, ++index) {
                        frames.push_back(PatternYuy2(segment.width, segment.height, 100 + index));
                        PushBuffer(pipeline, frames.back(), index);
                      }
                    }
                    EndStream(pipeline);
                  });
  ASSERT_EQ(run.error, "");
  ASSERT_EQ(run.samples.at("jpeg").size(), 6u);
  ASSERT_EQ(run.samples.at("decoded").size(), 6u);
  for (int i = 0; i < 6; ++i) {
    // Two frames a segment: frames 2 and 3, for example, belong to segment 1.
    const Segment& segment = segments[i / 2];
    const std::pair<int, int> size{segment.width, segment.height};
    GstSample* jpeg = run.samples.at("jpeg")[i].get();
    EXPECT_EQ(CapsSize(jpeg), size) << "frame " << i;
    // jpegdec takes the size from the JPEG itself, so this checks the header as well as the
    // element's caps.
    EXPECT_EQ(CapsSize(run.samples.at("decoded")[i].get()), size) << "frame " << i;
    // Rounds to the nearest integer: 322 gives 161.5, cut to 161.
    const int32_t crop = static_cast<int32_t>(segment.width / 2.0 + 0.5);
    EXPECT_EQ(BufferBytes(jpeg),
              ZoomWithLibrary(frames[i], crop, segment.width, segment.height).jpeg)
        << "frame " << i;
  }
}

// Two neighbouring YUY2 pixels share their chroma, so a width of 161 would end in half a pair. Any
// error passes.
TEST(ElementStream, OddWidthIsRefusedAtNegotiation) {
  const PipelineRun run = RunPipeline(
      "videotestsrc num-buffers=1 ! video/x-raw,format=YUY2,width=161,height=120 ! "
      "jpegzoom ! fakesink");
  EXPECT_NE(run.error, "");
}

}  // namespace
}  // namespace jpegzoom::testing
