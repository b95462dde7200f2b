// SPDX-License-Identifier: BSD-3-Clause
#include "jpeg_test_support.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>

namespace jpegzoom::testing {
namespace {

// Builds test pictures in RGB and YCbCr, turns them into JPEG bytes, reads such bytes back as
// unconverted planes, and damages them in known ways for tests of bad input. The picture makers
// fill the RGB samples first and derive the YCbCr planes last, since the encoder draws on either
// form depending on the colour option. Encoding keeps libjpeg's standard error handler, which ends
// the process, whereas decoding installs one that jumps back to ReadJpeg, so a broken stream comes
// back as a failed result.
uint8_t ToByte(double value) {
  // Rounding comes before clamping, with halves going away from zero: 255.5 rounds to 256, and
  // only the clamp keeps that from wrapping to 0.
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Needs the RGB samples complete, because later changes to them do not reach the planes.
void AddYCbCrFromRgb(TestPicture& picture) {
  const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
  picture.y.resize(pixels);
  picture.cb.resize(pixels);
  picture.cr.resize(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    const double r = picture.rgb[3 * i];
    const double g = picture.rgb[3 * i + 1];
    const double b = picture.rgb[3 * i + 2];
    picture.y[i] = ToByte(0.299 * r + 0.587 * g + 0.114 * b);
    picture.cb[i] = ToByte(-0.168736 * r - 0.331264 * g + 0.5 * b + 128.0);
    // Pure red (255, 0, 0) gives Y 76 and Cb 85, while Cr comes to 255.5 and ends at 255.
    picture.cr[i] = ToByte(0.5 * r - 0.418688 * g - 0.081312 * b + 128.0);
  }
}

// The RGB samples start out black; the other three planes stay empty until AddYCbCrFromRgb sizes
// them.
TestPicture EmptyPicture(int32_t width, int32_t height) {
  TestPicture picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(3 * static_cast<size_t>(width) * height);
  return picture;
}

// One pixel as the encoder takes it in the given colour space.
void FillSample(const TestPicture& picture, size_t pixel, JpegColour colour, uint8_t* out) {
  const uint8_t* rgb = &picture.rgb[3 * pixel];
  switch (colour) {
    case JpegColour::kYCbCr:
      out[0] = picture.y[pixel];
      out[1] = picture.cb[pixel];
      out[2] = picture.cr[pixel];
      break;
    case JpegColour::kGrey:
      out[0] = picture.y[pixel];
      break;
    case JpegColour::kRgb:
      std::memcpy(out, rgb, 3);
      break;
    case JpegColour::kCmyk: {
      // Inverted inks: C' = 255 - C and so on, with R = C' x K' / 255.
      const int brightest = std::max({rgb[0], rgb[1], rgb[2]});
      // For RGB (200, 100, 50) the brightest channel is 200, so the inks become 255, 128 and 64
      // with K' = 200. Multiplying back, 128 x 200 / 255 is about 100.
      for (int c = 0; c < 3; ++c) {
        out[c] = brightest == 0 ? 0 : ToByte(255.0 * rgb[c] / brightest);
      }
      out[3] = static_cast<uint8_t>(brightest);
      break;
    }
  }
}

struct JumpingErrorManager {
  // Must stay the first member: libjpeg hands back only a pointer to it, which JumpOnError casts
  // to the whole struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit not return, so control leaves through the jump.
void JumpOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->jump, 1);
}

// Holds everything the reading touches, outside the frame that calls setjmp.
struct ReadState {
  jpeg_decompress_struct info;
  JumpingErrorManager errors;
  Bytes row;
};

// A jump out of here runs no destructors, so the locals are plain values and references, and the
// buffers live in `state` and `out`.
void ReadPlanes(ReadState& state, DecodedJpeg& out) {
  jpeg_decompress_struct& info = state.info;
  jpeg_read_header(&info, TRUE);
  // Asking for the stored colour space turns conversion off. It has to follow the header read,
  // which sets a default, and precede jpeg_start_decompress, which acts on it.
  info.out_color_space = info.jpeg_color_space;
  out.progressive = info.progressive_mode != 0;
  out.components = info.num_components;
  out.fullResolutionChroma = true;
  for (int c = 0; c < info.num_components; ++c) {
    out.fullResolutionChroma = out.fullResolutionChroma && info.comp_info[c].h_samp_factor == 1 &&
                               info.comp_info[c].v_samp_factor == 1;
  }
  jpeg_start_decompress(&info);
  out.width = static_cast<int32_t>(info.output_width);
  out.height = static_cast<int32_t>(info.output_height);
  const size_t pixels = static_cast<size_t>(out.width) * out.height;
  out.y.assign(pixels, 0);
  // Neutral chroma stays in place for one-channel streams, where the loop below writes only Y.
  out.cb.assign(pixels, 128);
  out.cr.assign(pixels, 128);
  const int channels = info.output_components;
  state.row.assign(static_cast<size_t>(out.width) * channels, 0);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const size_t r = info.output_scanline;
    JSAMPROW rows[1] = {state.row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (int32_t x = 0; x < out.width; ++x) {
      const size_t i = r * out.width + x;
      out.y[i] = state.row[x * channels];
      if (channels >= 3) {
        out.cb[i] = state.row[x * channels + 1];
        out.cr[i] = state.row[x * channels + 2];
      }
    }
  }
  jpeg_finish_decompress(&info);
  // libjpeg counts damage it could work around as warnings, so a decode can succeed with a nonzero
  // count here.
  out.warnings = info.err->num_warnings;
}

// On failure `out` may keep whatever ReadPlanes had filled in before the error.
bool ReadJpeg(ReadState& state, const uint8_t* data, size_t size, DecodedJpeg& out) {
  state.info.err = jpeg_std_error(&state.errors.manager);
  state.errors.manager.error_exit = JumpOnError;
  jpeg_create_decompress(&state.info);
  // The direct call returns 0 and goes on to read; an error in the reading returns here a second
  // time with 1.
  if (setjmp(state.errors.jump) != 0) {
    jpeg_destroy_decompress(&state.info);
    return false;
  }
  jpeg_mem_src(&state.info, data, static_cast<unsigned long>(size));
  ReadPlanes(state, out);
  jpeg_destroy_decompress(&state.info);
  return true;
}

}  // namespace

TestPicture SmoothPicture(int32_t width, int32_t height) {
  TestPicture picture = EmptyPicture(width, height);
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t x = 0; x < width; ++x) {
      // Coordinates run from 0 to 1 inclusive, which takes a width and height of at least 2 to
      // keep the divisors from being 0.
      const double fx = static_cast<double>(x) / (width - 1);
      const double fy = static_cast<double>(row) / (height - 1);
      const double t = 0.5 * (fx + fy);
      const double blob =
          0.25 * std::exp(-((fx - 0.3) * (fx - 0.3) + (fy - 0.6) * (fy - 0.6)) * 20);
      uint8_t* px = &picture.rgb[3 * (static_cast<size_t>(row) * width + x)];
      px[0] = ToByte(255.0 * std::clamp(t + 0.3 * std::sin(kTwoPi * fx), 0.0, 1.0));
      px[1] = ToByte(255.0 * std::clamp(t - blob, 0.0, 1.0));
      px[2] = ToByte(255.0 * std::clamp(t + 0.3 * std::cos(kTwoPi * fy), 0.0, 1.0));
    }
  }
  AddYCbCrFromRgb(picture);
  return picture;
}

TestPicture TiledPicture(int32_t width, int32_t height, const std::vector<uint8_t>& colours) {
  TestPicture picture = EmptyPicture(width, height);
  // Rounds up so that a partial tile at the right edge has its own index: width 40 gives 3 tiles,
  // and the pixel at row 20, x 35 lies in tile 1 x 3 + 2 = 5.
  const int32_t tilesPerRow = (width + 15) / 16;
  // `colours` must hold at least one whole triple, since the tile index is taken modulo this
  // count.
  const size_t count = colours.size() / 3;
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t x = 0; x < width; ++x) {
      const size_t tile = static_cast<size_t>(row / 16) * tilesPerRow + x / 16;
      std::memcpy(&picture.rgb[3 * (static_cast<size_t>(row) * width + x)],
                  &colours[3 * (tile % count)], 3);
    }
  }
  AddYCbCrFromRgb(picture);
  return picture;
}

// A valid progressive script of `count` scans of component 0: the DC scan,
// then coefficients 1, 2, ... each coded in one scan, or in two (its high
// bits, then its low bit) while more scans are needed than coefficients left.
std::vector<jpeg_scan_info> ScanScript(int count) {
  std::vector<jpeg_scan_info> script{{1, {0}, 0, 0, 0, 0}};
  for (int k = 1; static_cast<int>(script.size()) < count; ++k) {
    const int remaining = count - static_cast<int>(script.size());
    // With count 65, 64 scans remain for 63 coefficients, so coefficient 1 takes two; then 62
    // remain for 62 and each takes one. At count 127 all 63 are split, which is the most a script
    // can hold.
    if (remaining > 63 - k + 1) {
      script.push_back({1, {0}, k, k, 0, 1});
      script.push_back({1, {0}, k, k, 1, 0});
    } else {
      script.push_back({1, {0}, k, k, 0, 0});
    }
  }
  return script;
}

Bytes EncodeJpeg(const TestPicture& picture, const JpegOptions& options) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  static constexpr J_COLOR_SPACE kSpaces[] = {JCS_YCbCr, JCS_GRAYSCALE, JCS_RGB, JCS_CMYK};
  static constexpr int kComponents[] = {3, 1, 3, 4};
  // Indexes both tables above, so their entries must keep the order of the JpegColour enumerators.
  const auto colour = static_cast<size_t>(options.colour);
  info.in_color_space = kSpaces[colour];
  info.input_components = kComponents[colour];
  // Derives its defaults from in_color_space, so that must be set first, and the overrides must
  // come after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, options.quality, TRUE);
  // The default for RGB input is a YCbCr file; this keeps the samples stored as RGB.
  if (options.colour == JpegColour::kRgb) {
    jpeg_set_colorspace(&info, JCS_RGB);
  } else if (options.colour == JpegColour::kYCbCr) {
    info.comp_info[0].h_samp_factor = options.lumaH;
    info.comp_info[0].v_samp_factor = options.lumaV;
  }
  info.restart_interval = options.restartInterval;
  if (options.progressive) jpeg_simple_progression(&info);
  // Declared out here because info.scan_info points into it until compression is finished.
  std::vector<jpeg_scan_info> script;
  if (options.scans > 0) {
    script = ScanScript(options.scans);
    info.scan_info = script.data();
    info.num_scans = options.scans;
  }
  jpeg_start_compress(&info, TRUE);

  Bytes row(static_cast<size_t>(picture.width) * info.input_components);
  while (info.next_scanline < info.image_height) {
    const size_t start = static_cast<size_t>(info.next_scanline) * picture.width;
    for (int32_t x = 0; x < picture.width; ++x) {
      FillSample(picture, start + x, options.colour, &row[x * info.input_components]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer and size are final only after jpeg_finish_compress. jpeg_mem_dest allocates with
  // malloc and leaves the buffer to the caller, hence the copy and the free.
  Bytes jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
}

Bytes FrameHeaderSegment(uint8_t marker, int32_t width, int32_t height) {
  // The length field, 11, counts itself but not the two marker bytes, so the segment takes 13
  // bytes. Height precedes width, high byte first: a height of 300 is written as 0x01, 0x2C.
  return {0xFF,
          marker,
          0x00,
          0x0B,
          0x08,
          static_cast<uint8_t>(height >> 8),
          static_cast<uint8_t>(height),
          static_cast<uint8_t>(width >> 8),
          static_cast<uint8_t>(width),
          0x01,
          0x01,
          0x11,
          0x00};
}

// Expects a two-byte SOI and segments whose lengths stay inside the stream. The walk ends at the
// first SOS, so tables between later scans are kept.
Bytes StripHuffmanTables(const Bytes& jpeg) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
    // The stored length leaves out the marker, hence the extra 2: a stored 0x01A2 (418) steps over
    // 420 bytes.
    const size_t length = 2 + (static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    if (jpeg[at + 1] != 0xC4) out.insert(out.end(), jpeg.begin() + at, jpeg.begin() + at + length);
    at += length;
  }
  out.insert(out.end(), jpeg.begin() + at, jpeg.end());
  return out;
}

DecodedJpeg DecodeJpeg(const uint8_t* data, size_t size) {
  // On the heap, so what changes between setjmp and the jump is not a local whose value would be
  // indeterminate afterwards.
  auto state = std::make_unique<ReadState>();
  DecodedJpeg out;
  out.ok = ReadJpeg(*state, data, size, out);
  return out;
}

double Psnr(const Bytes& reference, int32_t width, int32_t height, const Bytes& plane,
            int32_t stride) {
  double squares = 0.0;
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t x = 0; x < width; ++x) {
      const double d = static_cast<double>(reference[static_cast<size_t>(row) * width + x]) -
                       plane[static_cast<size_t>(row) * stride + x];
      squares += d * d;
    }
  }
  // Identical planes would otherwise divide by zero below.
  if (squares == 0.0) return std::numeric_limits<double>::infinity();
  const double mse = squares / (static_cast<double>(width) * height);
  // If each sample is off by 1, the mean square error is 1 and the result is about 48.1 dB.
  return 10.0 * std::log10(255.0 * 255.0 / mse);
}

std::vector<BadInput> BadInputs(const Bytes& validJpeg) {
  // Gives the offset of the first FF followed by `marker`, or the stream's size if there is none.
  const auto find = [&](uint8_t marker) {
    for (size_t i = 0; i + 1 < validJpeg.size(); ++i) {
      if (validJpeg[i] == 0xFF && validJpeg[i + 1] == marker) return i;
    }
    return validJpeg.size();
  };
  const size_t scan = find(0xDA);
  // Baseline, else progressive; without either there is no size to falsify.
  const size_t frameHeader = find(0xC0) < validJpeg.size() ? find(0xC0) : find(0xC2);
  const auto sized = [](std::string name, Bytes bytes, bool holdsNoPicture) {
    // Read before `bytes` is moved from, as its size afterwards cannot be relied on.
    const auto size = static_cast<int32_t>(bytes.size());
    return BadInput{std::move(name), std::move(bytes), size, false, holdsNoPicture};
  };

  std::vector<BadInput> inputs;
  inputs.push_back(sized("Empty", {}, true));
  inputs.push_back({"ZeroSize", validJpeg, 0, false, true});
  inputs.push_back({"NegativeSize", validJpeg, -1, false, true});
  inputs.push_back(
      {"MostNegativeSize", validJpeg, std::numeric_limits<int32_t>::min(), false, true});
  inputs.push_back({"NullData", validJpeg, static_cast<int32_t>(validJpeg.size()), true, true});
  const std::string text = "This is a line of text and no picture at all.";
  inputs.push_back(sized("NotAJpeg", Bytes(text.begin(), text.end()), true));
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  uint32_t seed = 7;
  for (int i = 0; i < 300; ++i) {
    // A fixed seed and wrapping unsigned arithmetic give the same junk on each run.
    seed = seed * 1664525u + 1013904223u;
    png.push_back(static_cast<uint8_t>(seed >> 24));
  }
  inputs.push_back(sized("PngSignatureAndJunk", png, true));
  inputs.push_back(sized("HeadersOnly", Bytes(validJpeg.begin(), validJpeg.begin() + scan), true));
  // Cuts halfway between the SOS marker and the end: a scan at 200 in 1000 bytes leaves 600.
  inputs.push_back(
      sized("TruncatedInTheScan",
            Bytes(validJpeg.begin(), validJpeg.begin() + (scan + validJpeg.size()) / 2), false));
  inputs.push_back(
      sized("WithoutEndOfImage", Bytes(validJpeg.begin(), validJpeg.end() - 2), false));
  Bytes corrupted = validJpeg;
  // Starting 20 bytes in leaves the scan header whole (14 bytes with its marker for three
  // components), and the bound spares the last two bytes.
  for (size_t i = scan + 20; i + 2 < corrupted.size(); i += 7) corrupted[i] ^= 0x5A;
  inputs.push_back(sized("CorruptedScanData", corrupted, false));
  for (const int size : {65535, 16384, 0}) {
    // Height sits at offsets 5 and 6 from the marker and width at 7 and 8, so nine bytes must be
    // there to overwrite.
    if (frameHeader + 9 > validJpeg.size()) break;
    Bytes absurd = validJpeg;
    for (size_t at : {frameHeader + 5, frameHeader + 7}) {
      absurd[at] = static_cast<uint8_t>(size >> 8);
      absurd[at + 1] = static_cast<uint8_t>(size & 0xFF);
    }
    inputs.push_back(sized("HeaderAnnounces" + std::to_string(size) + "Square", absurd, false));
  }
  return inputs;
}

std::unique_ptr<uint8_t[]> ExactCopy(const Bytes& bytes) {
  auto copy = std::make_unique_for_overwrite<uint8_t[]>(bytes.size());
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  return copy;
}

}  // namespace jpegzoom::testing
