#ifndef JPEGZOOM_TESTS_REFERENCE_DECODERS_H
#define JPEGZOOM_TESTS_REFERENCE_DECODERS_H

#include <cstdint>
#include <vector>

namespace jpegzoom::testing {

// A decoded picture in Y, Cb, Cr at full resolution, plus what the decoder
// complained about.
struct DecodedPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> y, cb, cr;
  int warnings = 0;
  bool ok = false;
};

// Decodes with the libjpeg API (libjpeg-turbo), asking for YCbCr output.
DecodedPicture DecodeWithLibjpeg(const std::vector<uint8_t>& jpeg);

// Decodes with FFmpeg's Motion-JPEG decoder; warnings counts every message at
// warning level or worse that the decoder logged.
DecodedPicture DecodeWithFfmpeg(const std::vector<uint8_t>& jpeg);

// PSNR in dB over all three planes of two pictures of the same size.
double Psnr(const DecodedPicture& decoded, const std::vector<uint8_t>& y,
            const std::vector<uint8_t>& cb, const std::vector<uint8_t>& cr);

// The YUY2 frame's planes at full resolution (each chroma sample for both
// pixels of its pair).
void WidenYuy2To444(const std::vector<uint8_t>& frame, int32_t width, int32_t height,
                    std::vector<uint8_t>& y, std::vector<uint8_t>& cb, std::vector<uint8_t>& cr);

}  // namespace jpegzoom::testing

#endif
