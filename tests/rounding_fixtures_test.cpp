// Inputs found by fixtures/find_rounding_fixtures.cpp: each one changes its
// output when a single floating-point step is rounded or grouped differently,
// which random pictures almost never show.
#include <gtest/gtest.h>

#include <vector>

#include "jpegenc/forward_dct.h"
#include "jpegenc/jpeg_encoder_state.h"
#include "zoom/zoom_yuy2_in_place.h"

namespace jpegzoom {
namespace {

struct DctFixture {
  int8_t samples[64];
  bool chroma;
  int16_t coefficients[64];
};

struct ZoomFixture {
  int32_t width, height, cropWidth;
  uint8_t frame[2 * 14 * 4];
  uint8_t zoomed[2 * 14 * 4];
};

#include "fixtures/rounding_fixtures.inc"

TEST(RoundingFixtures, TransformAndQuantisationKeepTheirGrouping) {
  JpegEncoderState state;
  ResetEncoderState(state);
  BuildQuantAndCategoryTables(state);
  int index = 0;
  for (const DctFixture& f : kDctFixtures) {
    float block[64];
    for (int k = 0; k < 64; ++k) block[k] = f.samples[k];
    ForwardDctFloat(block);
    int16_t coefficients[64];
    QuantizeBlock(block, f.chroma ? state.chromaDivisors : state.lumaDivisors, coefficients);
    EXPECT_EQ(std::vector<int16_t>(coefficients, coefficients + 64),
              std::vector<int16_t>(f.coefficients, f.coefficients + 64))
        << "fixture " << index;
    ++index;
  }
}

TEST(RoundingFixtures, ZoomKeepsItsGrouping) {
  int index = 0;
  for (const ZoomFixture& f : kZoomFixtures) {
    const size_t bytes = 2 * static_cast<size_t>(f.width) * f.height;
    std::vector<uint8_t> frame(f.frame, f.frame + bytes);
    ASSERT_EQ(ZoomYuy2InPlace(frame.data(), f.width, f.height, {0, 0, f.cropWidth, 0}), 0);
    EXPECT_EQ(frame, std::vector<uint8_t>(f.zoomed, f.zoomed + bytes)) << "fixture " << index;
    ++index;
  }
}

}  // namespace
}  // namespace jpegzoom
