// SPDX-License-Identifier: BSD-3-Clause
// JPEG streams as users feed them: a Motion-JPEG file through filesrc, with
// and without caps and in blocks of any size, numbered files through
// multifilesrc without caps, frames that change size, junk and cut-off
// streams. The frames are those the shared splitter cuts from the whole
// stream, each zoomed as the library zooms it alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gst_launch.h"
#include "jpeg_stream.h"
#include "library_output.h"
#include "pipeline_run.h"
#include "region_reference.h"
#include "stream_bytes.h"

namespace jpegzoom::testing {
namespace {

// Frames of 160 x 120 and, in the middle, 96 x 64.
std::vector<Bytes> Frames() {
  std::vector<Bytes> frames;
  for (uint32_t i = 0; i < 6; ++i) {
    frames.push_back(i == 2 || i == 3 ? LibraryJpeg(96, 64, 40 + i)
                                      : LibraryJpeg(160, 120, 40 + i));
  }
  return frames;
}

constexpr const char* kSink = " ! jpegzoom zoom=2 ! appsink name=jpeg sync=false wait-on-eos=false";

// Each output is the library's zoom of the frame at its index, at the frame's
// own size, and the caps say that size.
void ExpectZoomedFrames(const PipelineRun& run, const std::vector<Bytes>& frames) {
  ASSERT_EQ(run.error, "");
  const auto& samples = run.samples.at("jpeg");
  ASSERT_EQ(samples.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    const std::vector<stream::JpegFrame> cut = stream::SplitJpegStream(frames[i]);
    ASSERT_EQ(cut.size(), 1u);
    const int width = cut[0].width, height = cut[0].height;
    EXPECT_EQ(CapsSize(samples[i].get()), std::make_pair(width, height)) << "frame " << i;
    EXPECT_EQ(BufferBytes(samples[i].get()),
              RegionZoomJpeg(frames[i], {width / 2}, width, height).jpeg)
        << "frame " << i;
  }
}

struct SourceCase {
  const char* name;
  const char* source;  // %s: the file
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class ElementByteStream : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ElementByteStream, IsCutIntoTheStreamsFrames) {
  const TempFolder folder;
  const std::vector<Bytes> frames = Frames();
  WriteFile(folder / "in.mjpeg", Concatenated(frames));
  std::string source = GetParam().source;
  source.replace(source.find("%s"), 2, folder.Name("in.mjpeg"));
  ExpectZoomedFrames(RunPipeline(source + kSink), frames);
}

INSTANTIATE_TEST_SUITE_P(
    Filesrc, ElementByteStream,
    ::testing::Values(SourceCase{"NoCaps", "filesrc location=%s"},
                      SourceCase{"JpegCaps", "filesrc location=%s ! image/jpeg"},
                      SourceCase{"OneByteBlocks", "filesrc location=%s blocksize=1 ! image/jpeg"},
                      SourceCase{"OddBlocks", "filesrc location=%s blocksize=333"},
                      SourceCase{"FramerateOnly",
                                 "filesrc location=%s blocksize=4096 ! image/jpeg,framerate=10/1"}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return info.param.name; });

// Caps that give a size are the frames' size: a picture of another size is
// cut or padded by the library, and the caps are kept.
TEST(ElementByteStreamWithSize, KeepsTheCapsSize) {
  const TempFolder folder;
  const std::vector<Bytes> frames = Frames();
  WriteFile(folder / "in.mjpeg", Concatenated(frames));
  const PipelineRun run =
      RunPipeline("filesrc location=" + folder.Name("in.mjpeg") +
                  " blocksize=1000 ! image/jpeg,width=160,height=120,framerate=10/1" + kSink);
  ASSERT_EQ(run.error, "");
  ASSERT_EQ(run.samples.at("jpeg").size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    GstSample* sample = run.samples.at("jpeg")[i].get();
    EXPECT_EQ(CapsSize(sample), std::make_pair(160, 120));
    EXPECT_EQ(BufferBytes(sample), RegionZoomJpeg(frames[i], {80}, 160, 120).jpeg) << i;
  }
}

// filesrc's offsets count bytes: a frame's message gives its position in
// the file, with junk before and between frames, in blocks of any size.
TEST(ElementByteStreamOffsets, AreTheFramesPositionsInTheFile) {
  const TempFolder folder;
  const std::vector<Bytes> frames = Frames();
  const std::vector<Bytes> parts = {Junk(77, 1), frames[0], frames[1], Junk(5, 2), frames[4]};
  WriteFile(folder / "in.mjpeg", Concatenated(parts));
  const std::vector<uint64_t> positions = {77, 77 + frames[0].size(),
                                           77 + frames[0].size() + frames[1].size() + 5};
  for (const char* blocks : {"blocksize=1", "blocksize=333", ""}) {
    const PipelineRun run =
        RunPipeline("filesrc location=" + folder.Name("in.mjpeg") + " " + blocks +
                    " ! jpegzoom post-messages=true ! fakesink sync=false");
    ASSERT_EQ(run.error, "") << blocks;
    ASSERT_EQ(run.frameMessages.size(), positions.size()) << blocks;
    for (size_t i = 0; i < positions.size(); ++i) {
      guint64 offset = 0;
      gst_structure_get_uint64(run.frameMessages[i].get(), "offset", &offset);
      EXPECT_EQ(offset, positions[i]) << blocks << ", frame " << i;
    }
  }
}

TEST(ElementNumberedFiles, WithoutCapsAreOneFrameEach) {
  const TempFolder folder;
  const std::vector<Bytes> frames = Frames();
  for (size_t i = 0; i < frames.size(); ++i) {
    WriteFile(folder / ("frame-000" + std::to_string(i + 1) + ".jpg"), frames[i]);
  }
  ExpectZoomedFrames(
      RunPipeline("multifilesrc location=" + folder.Name("frame-%04d.jpg") + " index=1" + kSink),
      frames);
}

struct BrokenCase {
  const char* name;
  Bytes stream;
  std::vector<Bytes> frames;          // what comes out, as the frames it is made of
  std::vector<std::string> statuses;  // of the frame messages
  const char* error;                  // in the pipeline's error, "" for none
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

std::vector<BrokenCase> BrokenCases() {
  const Bytes a = LibraryJpeg(160, 120, 50), b = LibraryJpeg(160, 120, 51);
  const Bytes cut = Slice(b, 0, b.size() / 2), tablesOnly = Slice(b, 0, 40);
  const Bytes noHeader = {0xFF, 0xD8, 0x12, 0x34, 0x56};
  return {
      {"JunkOnly", Junk(20000, 1), {}, {}, "No JPEG in the stream"},
      {"SoiWithoutAFrameHeader",
       Concatenated({Junk(100, 2), noHeader, noHeader}),
       {},
       {"no-picture", "no-picture"},
       "No JPEG in the stream"},
      {"JunkAroundFrames",
       Concatenated({Junk(999, 3), a, Junk(50, 4), b, Junk(3, 5)}),
       {a, b},
       {},
       ""},
      {"CutOffInTheScan", Concatenated({a, b, cut}), {a, b, cut}, {"damaged-input"}, ""},
      {"CutOffInTheTables", Concatenated({a, tablesOnly}), {a, tablesOnly}, {"no-picture"}, ""},
      {"Empty", {}, {}, {}, ""},
  };
}

class ElementBrokenStream : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ElementBrokenStream, FailsCleanlyOrGivesTheLibrarysFrames) {
  const BrokenCase& c = GetParam();
  const TempFolder folder;
  WriteFile(folder / "in.mjpeg", c.stream);
  const PipelineRun run =
      RunPipeline("filesrc location=" + folder.Name("in.mjpeg") + " blocksize=64" + kSink);
  std::vector<std::string> statuses;
  for (const Structure& message : run.frameMessages) {
    statuses.push_back(gst_structure_get_string(message.get(), "status"));
  }
  EXPECT_EQ(statuses, c.statuses);
  if (*c.error != '\0') {
    EXPECT_NE(run.error.find(c.error), std::string::npos) << run.error;
    return;
  }
  ASSERT_EQ(run.error, "");
  const auto& samples = run.samples.at("jpeg");
  ASSERT_EQ(samples.size(), c.frames.size());
  for (size_t i = 0; i < c.frames.size(); ++i) {
    EXPECT_EQ(BufferBytes(samples[i].get()), RegionZoomJpeg(c.frames[i], {80}, 160, 120).jpeg)
        << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, ElementBrokenStream, ::testing::ValuesIn(BrokenCases()),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                           return info.param.name;
                         });

// gst-launch-1.0 as a user runs it: FFmpeg's complaints about a damaged
// stream go to GStreamer's debug log at their levels, never to stderr, and a
// stream without a JPEG fails.
class ElementLaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ToolsCanLoadThePlugin()) GTEST_SKIP() << "gst-launch-1.0 cannot load this plugin build";
    const Bytes a = LibraryJpeg(160, 120, 60);
    WriteFile(folder_ / "cut.mjpeg", Concatenated({a, Slice(a, 0, a.size() / 2)}));
    WriteFile(folder_ / "junk.bin", Junk(5000, 6));
  }
  std::string Pipeline(const char* file) const {
    return "-q filesrc location=" + folder_.Name(file) + " ! jpegzoom zoom=2 ! fakesink";
  }
  TempFolder folder_;
};

bool HasLineWith(const std::string& text, const std::string& a, const std::string& b) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    start = end + 1;
  }
  return false;
}

TEST_F(ElementLaunch, ADamagedStreamSucceedsWithoutFfmpegOnStderr) {
  const ToolRun run = RunGstLaunch(Pipeline("cut.mjpeg"), {"GST_DEBUG=0"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

// gst-launch-1.0 itself now and then prints an error that comes while the
// pipeline prerolls and then waits on (GStreamer's own typefind at the end of
// an untyped stream does the same, about once in 250 runs): it runs under
// timeout, whose exit code is not 0 either.
TEST_F(ElementLaunch, AStreamWithoutJpegFails) {
  const ToolRun run = RunGstTool("timeout", "60 gst-launch-1.0 " + Pipeline("junk.bin"));
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("No JPEG in the stream"), std::string::npos) << run.err;
}

TEST_F(ElementLaunch, FfmpegsLogIsInTheDebugLogAtItsLevels) {
  const ToolRun warnings =
      RunGstLaunch(Pipeline("cut.mjpeg"), {"GST_DEBUG=jpegzoom-ffmpeg:2", "GST_DEBUG_NO_COLOR=1"});
  EXPECT_EQ(warnings.exitCode, 0);
  // FFmpeg's "EOI missing" is a warning, its "overread" an error.
  EXPECT_TRUE(HasLineWith(warnings.err, "WARN", "[mjpeg] EOI missing")) << warnings.err;
  EXPECT_TRUE(HasLineWith(warnings.err, "ERROR", "[mjpeg] overread")) << warnings.err;
  const ToolRun errors =
      RunGstLaunch(Pipeline("cut.mjpeg"), {"GST_DEBUG=jpegzoom-ffmpeg:1", "GST_DEBUG_NO_COLOR=1"});
  EXPECT_FALSE(HasLineWith(errors.err, "WARN", "jpegzoom-ffmpeg")) << errors.err;
  EXPECT_TRUE(HasLineWith(errors.err, "ERROR", "[mjpeg] overread")) << errors.err;
}

// gst-inspect-1.0 lists "controllable" among the flags of the window's
// properties, and only theirs.
TEST(ElementInspect, ShowsTheWindowPropertiesAsControllable) {
  if (!ToolsCanLoadThePlugin()) GTEST_SKIP() << "gst-inspect-1.0 cannot load this plugin build";
  const ToolRun run = RunGstTool("gst-inspect-1.0", "jpegzoom");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto flagsOf = [&run](const std::string& property) {
    const size_t at = run.out.find("\n  " + property + " ");
    if (at == std::string::npos) return std::string("(no such property)");
    const size_t flags = run.out.find("flags:", at);
    return run.out.substr(flags, run.out.find('\n', flags) - flags);
  };
  for (const char* property : {"zoom", "crop-width", "left", "top"}) {
    EXPECT_NE(flagsOf(property).find("controllable"), std::string::npos) << property;
  }
  for (const char* property : {"input-range", "on-no-picture", "post-messages"}) {
    EXPECT_EQ(flagsOf(property).find("controllable"), std::string::npos) << property;
  }
}

}  // namespace
}  // namespace jpegzoom::testing
