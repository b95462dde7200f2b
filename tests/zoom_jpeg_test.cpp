// SPDX-License-Identifier: BSD-3-Clause
// ZoomJPEG end to end on JPEGs made here with libjpeg-turbo: what comes out
// must be a valid JPEG of the frame's size that shows the input picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "decode/limit_jpeg_rows.h"
#include "ffmpeg_reference_decoder.h"
#include "jpeg_test_support.h"
#include "zoom_api.h"

namespace jpegzoom {
namespace {

using namespace jpegzoom::testing;

// Feeds generated JPEGs to ZoomJPEG and checks the results against a second source. One group
// decodes the output and measures its distance from the source picture. Others demand the exact
// bytes that ZoomYUY2 gives for a frame packed here from FFmpeg's own decode, which separates
// decoding errors from zoom and encoder errors. The last tests compare ZoomJPEG with its own
// earlier results, to find state carried between calls or threads. Small builder functions combine
// encoder options, so a parameter table can name each input in one line.
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

// Records failures with EXPECT because ASSERT cannot be used in a function that returns a value. A
// negative length fails both checks, as it becomes a huge size_t in the second, and is then raised
// to 0 so that resize gets a usable size.
Bytes ZoomJpeg(const uint8_t* data, int32_t jpegSize, int32_t cropWidth, int32_t width,
               int32_t height) {
  Bytes out(static_cast<size_t>(GetMaxJPEGSize(width, height)));
  const int32_t length = ZoomJPEG(data, cropWidth, 0, jpegSize, out.data(), width, height);
  EXPECT_GT(length, 0);
  EXPECT_LE(static_cast<size_t>(length), out.size());
  out.resize(static_cast<size_t>(std::max(length, 0)));
  return out;
}

// Claims exactly the vector's length as jpegSize. A test that needs the claimed size to differ
// from the real one has to call the pointer overload.
Bytes ZoomJpeg(const Bytes& jpeg, int32_t cropWidth, int32_t width, int32_t height) {
  const auto exact = ExactCopy(jpeg);
  return ZoomJpeg(exact.get(), static_cast<int32_t>(jpeg.size()), cropWidth, width, height);
}

// Takes the frame by value because ZoomYUY2 is given a writable pointer; the caller's bytes stay
// as they were.
Bytes ZoomYuy2(Bytes frame, int32_t cropWidth, int32_t width, int32_t height) {
  Bytes out(static_cast<size_t>(GetMaxJPEGSize(width, height)));
  const int32_t length = ZoomYUY2(frame.data(), cropWidth, 0, out.data(), width, height);
  EXPECT_GT(length, 0);
  out.resize(static_cast<size_t>(std::max(length, 0)));
  return out;
}

Bytes BlackFrame(int32_t width, int32_t height) {
  Bytes frame(2 * static_cast<size_t>(width) * height, 0x80);
  // Only the even bytes, the luma, go to 0. The chroma bytes keep 0x80, which is neutral, so the
  // frame starts 00 80 00 80.
  for (size_t i = 0; i < frame.size(); i += 2) frame[i] = 0;
  return frame;
}

// Looks for 0xFF followed by a byte in the inclusive range first to last. Inside coded scan data a
// 0xFF value is followed by a stuffed 0x00, so picture data does not pass for a marker. Vectors of
// fewer than two bytes give false.
bool HasMarker(const Bytes& jpeg, uint8_t first, uint8_t last) {
  for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] >= first && jpeg[i + 1] <= last) return true;
  }
  return false;
}

// The ASSERT leaves only this helper when decoding fails, and the calling test carries on. Three
// components are expected even for grey input, since the output is always a colour stream.
void ExpectValidStreamOfSize(const Bytes& out, int32_t width, int32_t height) {
  const DecodedJpeg decoded = DecodeJpeg(out);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.warnings, 0);
  EXPECT_EQ(decoded.width, width);
  EXPECT_EQ(decoded.height, height);
  EXPECT_EQ(decoded.components, 3);
  EXPECT_TRUE(decoded.fullResolutionChroma);
  EXPECT_FALSE(decoded.progressive);
}

struct LayoutCase {
  std::string name;
  JpegOptions options;
  bool withoutHuffmanTables = false;
};

// GoogleTest finds this by argument lookup and shows the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class ZoomJpegLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ZoomJpegLayoutTest, ReencodesThePictureInItsColours) {
  const LayoutCase& c = GetParam();
  const TestPicture picture = SmoothPicture(kWidth, kHeight);
  Bytes jpeg = EncodeJpeg(picture, c.options);
  if (c.withoutHuffmanTables) {
    jpeg = StripHuffmanTables(jpeg);
    ASSERT_FALSE(HasMarker(jpeg, 0xC4, 0xC4));
  }
  ASSERT_EQ(DecodeJpeg(jpeg).progressive, c.options.progressive);
  // Confirms that the encoder really made the form the case is named for; otherwise a case could
  // pass without testing it. At 64x48, 4:2:0 has 4 x 3 = 12 MCUs, so an interval of 1 leaves 11
  // restart markers. 4:2:2 has 4 x 6 = 24, so an interval of 3 leaves 7.
  ASSERT_EQ(HasMarker(jpeg, 0xD0, 0xD7), c.options.restartInterval != 0);

  // The crop is as wide as the frame, so nothing is enlarged and the output can be compared with
  // the source sample by sample.
  const Bytes out = ZoomJpeg(jpeg, kWidth, kWidth, kHeight);
  ExpectValidStreamOfSize(out, kWidth, kHeight);
  const DecodedJpeg decoded = DecodeJpeg(out);
  const bool grey = c.options.colour == JpegColour::kGrey;
  // A grey JPEG carries no chroma, so its output is held to flat 0x80 planes rather than to the
  // picture's own colours.
  const Bytes neutral(picture.y.size(), 0x80);
  const double psnr[3] = {Psnr(picture.y, kWidth, kHeight, decoded.y, kWidth),
                          Psnr(grey ? neutral : picture.cb, kWidth, kHeight, decoded.cb, kWidth),
                          Psnr(grey ? neutral : picture.cr, kWidth, kHeight, decoded.cr, kWidth)};
  RecordProperty("psnr_y_cb_cr", std::to_string(psnr[0]) + " " + std::to_string(psnr[1]) + " " +
                                     std::to_string(psnr[2]));
  // Each plane must reach the limit alone, so good luma cannot hide swapped or shifted chroma.
  // With a peak of 255, 40 dB means a mean squared error of about 6.5.
  for (const double p : psnr) EXPECT_GE(p, 40.0);
}

// The factors are those of luma relative to chroma: (2, 1) halves the chroma width, and (2, 2)
// halves its height as well.
JpegOptions Sampled(int lumaH, int lumaV) {
  JpegOptions options;
  options.lumaH = lumaH;
  options.lumaV = lumaV;
  return options;
}

JpegOptions Coloured(JpegColour colour) {
  JpegOptions options;
  options.colour = colour;
  return options;
}

// Works on its own copy of the options, so it can wrap Sampled or Coloured without losing what
// they set.
JpegOptions Progressive(JpegOptions options) {
  options.progressive = true;
  return options;
}

JpegOptions WithRestarts(JpegOptions options, unsigned interval) {
  options.restartInterval = interval;
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ZoomJpegLayoutTest,
    ::testing::Values(LayoutCase{"Yuv420", Sampled(2, 2)}, LayoutCase{"Yuv422", Sampled(2, 1)},
                      LayoutCase{"Yuv444", Sampled(1, 1)}, LayoutCase{"Yuv440", Sampled(1, 2)},
                      LayoutCase{"Yuv411", Sampled(4, 1)},
                      LayoutCase{"Greyscale", Coloured(JpegColour::kGrey)},
                      LayoutCase{"Rgb", Coloured(JpegColour::kRgb)},
                      LayoutCase{"Cmyk", Coloured(JpegColour::kCmyk)},
                      LayoutCase{"ProgressiveYuv420", Progressive(Sampled(2, 2))},
                      LayoutCase{"ProgressiveYuv444", Progressive(Sampled(1, 1))},
                      LayoutCase{"RestartEveryMcuYuv420", WithRestarts(Sampled(2, 2), 1)},
                      LayoutCase{"RestartEvery3McusYuv422", WithRestarts(Sampled(2, 1), 3)},
                      LayoutCase{"MotionJpegYuv422", Sampled(2, 1), true}),
    [](const auto& info) { return info.param.name; });

// The picture as the library's decoder delivers it, packed into a black frame
// by the rules written out once more here: luma sample for sample, chroma row
// i / 2 (4:2:0) or i (4:2:2) and column j / 2, neutral chroma for grey.
Bytes FrameOfDecodedPicture(const Bytes& jpeg, int32_t width, int32_t height) {
  // Starting from black settles what lies outside a smaller picture: the loops below simply never
  // write there.
  Bytes frame = BlackFrame(width, height);
  const bool decoded = DecodeWithFfmpeg(jpeg, [&](const AVFrame& picture) {
    const int format = picture.format;
    const bool grey = format == AV_PIX_FMT_GRAY8;
    // Only 4:2:0 shares a chroma row between two luma rows. The formats expected here are this,
    // 4:2:2 and grey, so a case with 4:4:4 input would fail the format check.
    const int chromaRowShift = format == AV_PIX_FMT_YUVJ420P ? 1 : 0;
    EXPECT_TRUE(grey || format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P) << format;
    // Both loops stop at the smaller of picture and frame, which crops a larger picture at the
    // right and bottom. Rows are found through linesize because FFmpeg may pad them beyond the
    // picture width.
    for (int32_t i = 0; i < std::min(picture.height, height); ++i) {
      const uint8_t* y = picture.data[0] + i * picture.linesize[0];
      const uint8_t* u = picture.data[1] + (i >> chromaRowShift) * picture.linesize[1];
      const uint8_t* v = picture.data[2] + (i >> chromaRowShift) * picture.linesize[2];
      uint8_t* row = frame.data() + 2 * static_cast<size_t>(width) * i;
      for (int32_t j = 0; j < std::min(picture.width, width); ++j) {
        row[2 * j] = y[j];
        // For 4:2:0, row 5 and column 7 take v[3] of chroma row 2, and column 6 takes u[3] of the
        // same row. A picture of odd width ends on a U: at width 37, column 36 gets u[18] while
        // column 37 keeps its black luma and neutral V.
        if (!grey) row[2 * j + 1] = j % 2 == 0 ? u[j / 2] : v[j / 2];
      }
    }
  });
  EXPECT_TRUE(decoded);
  return frame;
}

// The picture size is that of the JPEG, while width and height are those of the frame passed to
// the zoom. They differ on purpose in the cases that crop the picture or leave black around it.
struct PackedCase {
  std::string name;
  JpegOptions options;
  int32_t pictureWidth, pictureHeight;
  int32_t width, height;
  int32_t cropWidth;
};

void PrintTo(const PackedCase& c, std::ostream* out) { *out << c.name; }

class ZoomJpegMatchesZoomYuy2Test : public ::testing::TestWithParam<PackedCase> {};

// Demands identical bytes, not mere likeness. Both sides start from the same JPEG, so the loss
// from its encoding cancels out and a single wrongly packed sample can show.
TEST_P(ZoomJpegMatchesZoomYuy2Test, OnTheFrameOfTheDecodedPicture) {
  const PackedCase& c = GetParam();
  const Bytes jpeg = EncodeJpeg(SmoothPicture(c.pictureWidth, c.pictureHeight), c.options);
  const Bytes expected =
      ZoomYuy2(FrameOfDecodedPicture(jpeg, c.width, c.height), c.cropWidth, c.width, c.height);
  EXPECT_EQ(ZoomJpeg(jpeg, c.cropWidth, c.width, c.height), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ZoomJpegMatchesZoomYuy2Test,
    ::testing::Values(PackedCase{"Yuv420FrameSized", Sampled(2, 2), 64, 48, 64, 48, 64},
                      PackedCase{"Yuv420Zoomed", Sampled(2, 2), 64, 48, 64, 48, 40},
                      PackedCase{"Yuv420Smaller", Sampled(2, 2), 40, 24, 64, 48, 48},
                      PackedCase{"Yuv420Larger", Sampled(2, 2), 80, 56, 64, 48, 64},
                      PackedCase{"Yuv420OddSize", Sampled(2, 2), 37, 21, 48, 32, 48},
                      PackedCase{"Yuv422Zoomed", Sampled(2, 1), 64, 48, 64, 48, 50},
                      PackedCase{"Yuv422OddSize", Sampled(2, 1), 45, 27, 48, 32, 48},
                      PackedCase{"GreyscaleLarger", Coloured(JpegColour::kGrey), 72, 50, 64, 48,
                                 32},
                      // The zoom reads only a corner of these frames.
                      PackedCase{"Yuv420CropZero", Sampled(2, 2), 64, 48, 64, 48, 0},
                      PackedCase{"Yuv420CropOne", Sampled(2, 2), 64, 48, 64, 48, 1},
                      PackedCase{"Yuv420CornerOfAWideFrame", Sampled(2, 2), 160, 96, 160, 96, 31},
                      PackedCase{"Yuv422CornerOfALargerPicture", Sampled(2, 1), 200, 120, 160, 96,
                                 30},
                      PackedCase{"Yuv420NarrowerThanTheCorner", Sampled(2, 2), 50, 20, 160, 96,
                                 30},
                      PackedCase{"GreyscaleCornerOfAWideFrame", Coloured(JpegColour::kGrey), 160,
                                 96, 160, 96, 17},
                      // Slight zooms: each band of output rows reads most of a band and
                      // more of the picture, and the picture may end above the frame's
                      // bottom.
                      PackedCase{"Yuv422SlightZoom", Sampled(2, 1), 160, 96, 160, 96, 146},
                      PackedCase{"Yuv420SlightZoomOfAShortPicture", Sampled(2, 2), 160, 60, 160,
                                 96, 150},
                      PackedCase{"Yuv420HalvedStep", Sampled(2, 2), 160, 96, 160, 96, 80}),
    [](const auto& info) { return info.param.name; });

// Streams cut short or damaged inside the scan: whatever the decoder makes of
// the rows the zoom reads, ZoomJPEG must show the same as a whole decode, also
// when it decodes only the rows the zoom reads.
struct DamagedCase {
  std::string name;
  JpegOptions options;
  int32_t keepPercent;     // of the stream's bytes
  int32_t flippedPercent;  // position of a corrupted byte, or -1
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

class ZoomJpegOfDamagedStreamsTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(ZoomJpegOfDamagedStreamsTest, MatchesZoomYuy2OnTheWholeDecode) {
  const DamagedCase& c = GetParam();
  constexpr int32_t kWide = 160;
  constexpr int32_t kTall = 96;
  Bytes jpeg = EncodeJpeg(SmoothPicture(kWide, kTall), c.options);
  // The flip comes before the cut, so its position is a share of the full stream: 40 percent of
  // 2000 bytes is byte 800. The percentage must stay below 100 to remain inside the vector. XOR
  // with a non-zero value guarantees that the byte changes.
  if (c.flippedPercent >= 0) jpeg[jpeg.size() * c.flippedPercent / 100] ^= 0x5A;
  jpeg.resize(jpeg.size() * c.keepPercent / 100);
  // The same damaged stream is tried with several crops, so the damage falls differently against
  // the part that the zoom reads.
  for (int32_t cropWidth : {40, 60, 100}) {
    // FrameOfDecodedPicture also expects FFmpeg to deliver a picture, so a new damage case must
    // leave enough of the stream for that.
    const Bytes expected =
        ZoomYuy2(FrameOfDecodedPicture(jpeg, kWide, kTall), cropWidth, kWide, kTall);
    EXPECT_EQ(ZoomJpeg(jpeg, cropWidth, kWide, kTall), expected) << "cropWidth " << cropWidth;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ZoomJpegOfDamagedStreamsTest,
    ::testing::Values(DamagedCase{"Yuv420CutAt30", Sampled(2, 2), 30, -1},
                      DamagedCase{"Yuv420CutAt55", Sampled(2, 2), 55, -1},
                      DamagedCase{"Yuv420CutAt80", Sampled(2, 2), 80, -1},
                      DamagedCase{"Yuv420Corrupted", Sampled(2, 2), 100, 40},
                      DamagedCase{"Yuv420CorruptedLate", Sampled(2, 2), 100, 85},
                      DamagedCase{"Yuv422CutAt45", Sampled(2, 1), 45, -1},
                      DamagedCase{"Yuv422RestartsCorrupted", WithRestarts(Sampled(2, 1), 4), 100,
                                  50},
                      DamagedCase{"GreyCutAt60", Coloured(JpegColour::kGrey), 60, -1}),
    [](const auto& info) { return info.param.name; });

// Headers as cameras and editors write them: no Huffman tables, a comment
// before the frame header, fill bytes before a marker. The rows ZoomJPEG
// decodes must still be those of a whole decode.
TEST(ZoomJpeg, HeaderVariantsMatchZoomYuy2OnTheWholeDecode) {
  constexpr int32_t kWide = 160;
  constexpr int32_t kTall = 96;
  const Bytes plain = EncodeJpeg(SmoothPicture(kWide, kTall), Sampled(2, 1));
  // The segment length 0x0007 counts its own two bytes and the five letters, but not the marker FF
  // FE.
  const Bytes comment = {0xFF, 0xFE, 0x00, 0x07, 'c', 'a', 'm', 'e', 'r'};
  // The first two bytes are the start-of-image marker, which must stay in front; the comment goes
  // directly behind it.
  Bytes commented(plain.begin(), plain.begin() + 2);
  commented.insert(commented.end(), comment.begin(), comment.end());
  commented.insert(commented.end(), plain.begin() + 2, plain.end());
  Bytes filled = plain;
  // These bytes precede the 0xFF of the next marker. The JPEG format allows any number of such
  // fill bytes there.
  filled.insert(filled.begin() + 2, {0xFF, 0xFF, 0xFF});
  const std::vector<std::pair<std::string, Bytes>> variants = {
      {"without Huffman tables", StripHuffmanTables(plain)},
      {"with a comment", commented},
      {"with fill bytes", filled}};
  for (const auto& [name, jpeg] : variants) {
    // LimitJpegToRows gets a writable pointer, so it works on a copy and the variant used below
    // stays unchanged. Without the check, a fallback to decoding everything would give equal
    // output and hide that the header was not understood.
    Bytes copy = jpeg;  // the variant really is decoded in part
    EXPECT_TRUE(LimitJpegToRows(copy.data(), static_cast<int32_t>(copy.size()), kWide, 40)) << name;
    for (int32_t cropWidth : {40, 80}) {
      EXPECT_EQ(ZoomJpeg(jpeg, cropWidth, kWide, kTall),
                ZoomYuy2(FrameOfDecodedPicture(jpeg, kWide, kTall), cropWidth, kWide, kTall))
          << name << ", cropWidth " << cropWidth;
    }
  }
}

TEST(ZoomJpeg, ItsOwnEightByEightStreamRoundTrips) {
  // 128 bytes are an 8x8 frame with every sample at 0x80. JPEG subtracts 128 before its transform,
  // so all coefficients are zero and quantisation loses nothing. That is why a second pass can be
  // required to return the same bytes, which a detailed picture would not promise.
  const Bytes stream = ZoomYuy2(Bytes(128, 0x80), 0, 8, 8);
  ASSERT_EQ(stream.size(), 627u);
  EXPECT_EQ(ZoomJpeg(stream, 0, 8, 8), stream);
}

class ZoomJpegBadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(ZoomJpegBadInputTest, StillWritesACompleteStream) {
  const BadInput& input = GetParam();
  if (input.nullData) {
    // A null pointer that claims bytes can never be served: 0, nothing written.
    Bytes out(static_cast<size_t>(GetMaxJPEGSize(kWidth, kHeight)), 0x5A);
    EXPECT_EQ(ZoomJPEG(nullptr, kWidth, 0, input.jpegSize, out.data(), kWidth, kHeight), 0);
    // The buffer was filled with 0x5A beforehand, so a header or partial stream written before the
    // refusal would show.
    EXPECT_EQ(out, Bytes(out.size(), 0x5A));
    return;
  }
  const auto exact = ExactCopy(input.bytes);
  // Uses the pointer overload because the claimed jpegSize is part of the bad input and need not
  // match the number of bytes.
  const Bytes out =
      ZoomJpeg(input.nullData ? nullptr : exact.get(), input.jpegSize, kWidth, kWidth, kHeight);
  ExpectValidStreamOfSize(out, kWidth, kHeight);
  // Only inputs with no picture at all have a known result, the encoded black frame. The others
  // may show part of a picture, so for them a valid stream of the right size is enough.
  if (input.holdsNoPicture) {
    EXPECT_EQ(out, ZoomYuy2(BlackFrame(kWidth, kHeight), kWidth, kWidth, kHeight));
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ZoomJpegBadInputTest,
                         ::testing::ValuesIn(BadInputs(EncodeJpeg(SmoothPicture(kWidth, kHeight),
                                                                  Sampled(2, 2)))),
                         [](const auto& info) { return info.param.name; });

TEST(ZoomJpeg, CallsDoNotDependOnTheCallBefore) {
  const TestPicture picture = SmoothPicture(kWidth, kHeight);
  const Bytes valid = EncodeJpeg(picture, Sampled(2, 2));
  std::vector<Bytes> inputs = {valid, EncodeJpeg(picture, Sampled(1, 1))};
  for (const BadInput& bad : BadInputs(valid)) {
    // Keeps the inputs whose claimed size is their real one, because the Bytes overload used below
    // cannot express a null pointer or a false size.
    if (!bad.nullData && bad.jpegSize == static_cast<int32_t>(bad.bytes.size())) {
      inputs.push_back(bad.bytes);
    }
  }
  std::vector<Bytes> alone;
  // These reference results are made one after another; the pair loop then repeats each input
  // behind every possible predecessor, itself included.
  for (const Bytes& input : inputs) alone.push_back(ZoomJpeg(input, 48, kWidth, kHeight));
  for (size_t first = 0; first < inputs.size(); ++first) {
    for (size_t second = 0; second < inputs.size(); ++second) {
      // The result is dropped: this call is only there to leave behind whatever state it might.
      ZoomJpeg(inputs[first], 48, kWidth, kHeight);
      EXPECT_EQ(ZoomJpeg(inputs[second], 48, kWidth, kHeight), alone[second])
          << first << " then " << second;
    }
  }
}

// Each call sets up a decoder of its own, so calls on other threads neither
// disturb it nor see what it met.
TEST(ZoomJpeg, ConcurrentCallsGiveWhatSingleCallsGive) {
  const TestPicture picture = SmoothPicture(kWidth, kHeight);
  const std::vector<BadInput> bad = BadInputs(EncodeJpeg(picture, Sampled(2, 1)));
  const auto truncated = std::find_if(bad.begin(), bad.end(), [](const BadInput& input) {
    return input.name == "TruncatedInTheScan";
  });
  // Must be an ASSERT, since the iterator is dereferenced next and a renamed case would leave it
  // at the end.
  ASSERT_NE(truncated, bad.end());
  const std::vector<Bytes> inputs = {
      EncodeJpeg(picture, Sampled(2, 2)), EncodeJpeg(picture, Sampled(1, 1)),
      EncodeJpeg(picture, Coloured(JpegColour::kGrey)), truncated->bytes};
  std::vector<Bytes> alone;
  for (const Bytes& input : inputs) alone.push_back(ZoomJpeg(input, 40, kWidth, kHeight));
  // Each thread adds to its own int, so no lock is needed. A vector<bool> would pack neighbouring
  // flags into shared memory and make the writes race.
  std::vector<int> mismatches(inputs.size(), 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < inputs.size(); ++t) {
    // t is captured by value because the loop changes it while threads start. The rest is captured
    // by reference and outlives the threads, which are joined in this scope.
    threads.emplace_back([&, t] {
      // Repeating the call makes it likely that the threads overlap, with the truncated stream
      // failing beside valid ones.
      for (int round = 0; round < 25; ++round) {
        mismatches[t] += ZoomJpeg(inputs[t], 40, kWidth, kHeight) != alone[t];
      }
    });
  }
  // The counts may be read only after every join. A thread still joinable at destruction would
  // also end the program.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(inputs.size(), 0));
}

}  // namespace
}  // namespace jpegzoom
