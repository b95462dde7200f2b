// SPDX-License-Identifier: BSD-3-Clause
#include "make_jpeg_cases.h"

#include "jpeg_test_support.h"

namespace jpegzoom::dll_test {

namespace {

using jpegzoom::testing::BadInput;
using jpegzoom::testing::EncodeJpeg;
using jpegzoom::testing::JpegColour;
using jpegzoom::testing::JpegOptions;
using jpegzoom::testing::SmoothPicture;

// Builds the table of ZoomJPEG calls by encoding synthetic pictures in many layouts and pairing
// each stream with frame sizes and crop widths. The small helpers here compose encoder options, so
// a progressive or restart variant is a plain layout passed through one more function. Damaged
// streams come last, with their own sizes and null flags. The names join layout and frame, as in
// "Yuv420/Same", to tell which case failed.
JpegOptions Layout(JpegColour colour, int lumaH, int lumaV) {
  return {.colour = colour, .lumaH = lumaH, .lumaV = lumaV};
}

// Works on its own copy, so the layout passed in stays as it was.
JpegOptions Progressive(JpegOptions options) {
  options.progressive = true;
  return options;
}

JpegOptions WithRestarts(JpegOptions options) {
  options.restartInterval = 3;
  return options;
}

// The frame asked of ZoomJPEG, which need not have the size of the picture in the JPEG.
struct Frame {
  const char* name;
  int32_t width, height, cropWidth;
};

}  // namespace

// Ten layouts with six frames each give 60 cases, the webcam stream adds three, and each bad input
// adds one.
std::vector<JpegCase> MakeJpegCases() {
  const struct {
    const char* name;
    JpegOptions options;
  } layouts[] = {
      {"Yuv420", Layout(JpegColour::kYCbCr, 2, 2)},
      {"Yuv422", Layout(JpegColour::kYCbCr, 2, 1)},
      {"Yuv444", Layout(JpegColour::kYCbCr, 1, 1)},
      {"Yuv440", Layout(JpegColour::kYCbCr, 1, 2)},
      {"Yuv411", Layout(JpegColour::kYCbCr, 4, 1)},
      {"Grey", Layout(JpegColour::kGrey, 1, 1)},
      {"Rgb", Layout(JpegColour::kRgb, 1, 1)},
      {"Cmyk", Layout(JpegColour::kCmyk, 1, 1)},
      {"ProgressiveYuv420", Progressive(Layout(JpegColour::kYCbCr, 2, 2))},
      {"RestartsYuv420", WithRestarts(Layout(JpegColour::kYCbCr, 2, 2))},
  };
  // The picture is 96 x 64 (or 100 x 75, sizes that fill no whole MCU);
  // frames of its size, larger and smaller, with the identity, the general
  // path and crops that need only the top MCU rows.
  const Frame frames[] = {
      {"Same", 96, 64, 96}, {"SameHalfPlus2", 96, 64, 50}, {"SameNarrow", 96, 64, 7},
      {"Larger", 128, 80, 67}, {"Smaller", 48, 32, 48},
  };
  const auto picture = SmoothPicture(96, 64);
  // With 16 x 16 MCUs, as in 4:2:0, 100 x 75 takes 7 x 5 of them, the last column and row only
  // partly filled.
  const auto odd = SmoothPicture(100, 75);

  std::vector<JpegCase> cases;
  // For intact streams: the size handed over is the true one and the data pointer is not null.
  const auto add = [&](std::string name, const Bytes& jpeg, const Frame& f) {
    cases.push_back({std::move(name) + "/" + f.name, jpeg, static_cast<int32_t>(jpeg.size()),
                     false, f.width, f.height, f.cropWidth});
  };
  for (const auto& layout : layouts) {
    const Bytes jpeg = EncodeJpeg(picture, layout.options);
    for (const Frame& f : frames) add(layout.name, jpeg, f);
    // The frame is 4 pixels wider and 5 rows higher than the odd picture, so these cases also take
    // a picture smaller than its frame.
    add(std::string(layout.name) + "Odd", EncodeJpeg(odd, layout.options),
        {"Frame104x80", 104, 80, 54});
  }

  // A webcam frame: 4:2:2 at VGA, without its Huffman tables.
  const Bytes webcam = jpegzoom::testing::StripHuffmanTables(
      EncodeJpeg(SmoothPicture(640, 480), Layout(JpegColour::kYCbCr, 2, 1)));
  for (const Frame& f : {Frame{"Same", 640, 480, 640}, Frame{"HalfPlus2", 640, 480, 322},
                         Frame{"Quarter", 640, 480, 160}}) {
    add("WebcamWithoutHuffmanTables", webcam, f);
  }

  const Frame damagedFrame{"HalfPlus2", 96, 64, 50};
  for (const BadInput& input : jpegzoom::testing::BadInputs(EncodeJpeg(picture, JpegOptions{}))) {
    // Does not go through add, because a bad input brings its own jpegSize, which may differ from
    // its byte count, and may ask for a null pointer.
    cases.push_back({"Damaged" + input.name + "/" + damagedFrame.name, input.bytes,
                     input.jpegSize, input.nullData, damagedFrame.width, damagedFrame.height,
                     damagedFrame.cropWidth});
  }
  return cases;
}

}  // namespace jpegzoom::dll_test
