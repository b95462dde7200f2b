// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_JPEG_TEST_SUPPORT_H
#define JPEGZOOM_TESTS_JPEG_TEST_SUPPORT_H

// JPEGs made and read back with libjpeg-turbo, the independent peer the
// decoding tests measure against.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace jpegzoom::testing {

using Bytes = std::vector<uint8_t>;

// A picture in RGB and in its full-range (JFIF) YCbCr 4:4:4 form.
struct TestPicture {
  int32_t width = 0;
  int32_t height = 0;
  Bytes rgb;  // interleaved R G B
  Bytes y, cb, cr;
};

// Smooth colour gradients with a few soft blobs; Y spans nearly 0 to 255, so
// a range that gets squeezed shows.
TestPicture SmoothPicture(int32_t width, int32_t height);

// A grid of flat 16 x 16 tiles, each of one colour from `colours` (R G B
// triples), taken in turn.
TestPicture TiledPicture(int32_t width, int32_t height, const std::vector<uint8_t>& colours);

// kCmyk stores inverted inks, as Adobe applications write CMYK JPEGs, with the
// black ink taking all the grey.
enum class JpegColour { kYCbCr, kGrey, kRgb, kCmyk };

struct JpegOptions {
  JpegColour colour = JpegColour::kYCbCr;
  int lumaH = 2;  // sampling factors of the luma component; chroma is 1 x 1
  int lumaV = 2;
  bool progressive = false;
  // Progressive in exactly this many scans (2 to 127; one-component pictures
  // only): a DC scan, then one or two scans per AC coefficient.
  int scans = 0;
  unsigned restartInterval = 0;  // in MCUs
  int quality = 95;
};

// Encodes the picture (its YCbCr planes, its Y plane, or its RGB samples as
// RGB or CMYK).
Bytes EncodeJpeg(const TestPicture& picture, const JpegOptions& options);

// A frame header segment (SOF marker `marker`) of one 8-bit component
// declaring width x height.
Bytes FrameHeaderSegment(uint8_t marker, int32_t width, int32_t height);

// The stream without its DHT segments, as Motion-JPEG cameras send frames.
Bytes StripHuffmanTables(const Bytes& jpeg);

struct DecodedJpeg {
  bool ok = false;
  long warnings = 0;
  int32_t width = 0;
  int32_t height = 0;
  int components = 0;
  bool fullResolutionChroma = false;  // every component sampled 1 x 1
  bool progressive = false;
  // Progressive in exactly this many scans (2 to 127; one-component pictures
  // only): a DC scan, then one or two scans per AC coefficient.
  int scans = 0;
  Bytes y, cb, cr;  // width x height each, no colour conversion
};

DecodedJpeg DecodeJpeg(const uint8_t* data, size_t size);
inline DecodedJpeg DecodeJpeg(const Bytes& jpeg) { return DecodeJpeg(jpeg.data(), jpeg.size()); }

// PSNR in dB of the top-left `width` x `height` of `plane` (rows `stride`
// bytes apart) against `reference` (width x height).
double Psnr(const Bytes& reference, int32_t width, int32_t height, const Bytes& plane,
            int32_t stride);

// Input the decoder cannot make a picture of, or only part of one. Each
// holds `bytes`, handed over as `jpegSize` bytes (or a null pointer).
struct BadInput {
  std::string name;
  Bytes bytes;
  int32_t jpegSize = 0;
  bool nullData = false;
  bool holdsNoPicture = false;  // nothing of a picture comes out
};

inline void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

// Every kind of bad input, made from a valid baseline JPEG.
std::vector<BadInput> BadInputs(const Bytes& validJpeg);

// A copy in a heap block of exactly its size, so that an over-read faults
// under AddressSanitizer.
std::unique_ptr<uint8_t[]> ExactCopy(const Bytes& bytes);

}  // namespace jpegzoom::testing

#endif
