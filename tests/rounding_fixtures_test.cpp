// SPDX-License-Identifier: BSD-3-Clause
// Inputs found by fixtures/find_rounding_fixtures.cpp: each one changes its
// output when a single floating-point step is rounded or grouped differently,
// which random pictures almost never show.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "jpegenc/encoder_kernels.h"
#include "jpegenc/forward_dct.h"
#include "jpegenc/jpeg_encoder_state.h"
#include "reference/encoder_state_tables.h"
#include "reference/zoom_yuy2_in_place.h"
#include "quantized_block_difference.h"
#include "simd_levels.h"
#include "zoom/zoom_yuy2_fast.h"
#include "zoom_api.h"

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

// The same fixtures through the transform and quantisation kernels of every
// level the CPU has, in each form the level has.
TEST(RoundingFixtures, EveryDctQuantizeKernelKeepsTheGrouping) {
  JpegEncoderState state;
  ResetEncoderState(state);
  BuildQuantAndCategoryTables(state);
  for (SimdLevel level : LevelsWithOwnKernels(SelectEncoderKernels)) {
    const EncoderKernels kernels = SelectEncoderKernels(level);
    const std::pair<DctQuantizeBlocksFn, BlockForm> forms[] = {{kernels.dctQuantize, kernels.blockForm},
                                                               {kernels.dctQuantizeValues, BlockForm::kValues}};
    for (const auto& [kernel, form] : forms) {
      if (kernel == nullptr) continue;
      int index = 0;
      for (const DctFixture& f : kDctFixtures) {
        uint8_t samples[64];
        for (int k = 0; k < 64; ++k) {
          samples[BlockSampleIndex(k / 8, k % 8)] = static_cast<uint8_t>(f.samples[k] + 128);
        }
        QuantizedBlock block;
        kernel(samples, 1, f.chroma ? state.chromaDivisors : state.lumaDivisors, &block);
        QuantizedBlock want;
        ToQuantizedBlock(f.coefficients, form, want);
        EXPECT_EQ(QuantizedBlockDifference(block, want, form), "")
            << "fixture " << index << ", level " << SimdLevelName(level) << ", form " << static_cast<int>(form);
        ++index;
      }
    }
  }
}

TEST(RoundingFixtures, ZoomKeepsItsGrouping) {
  int index = 0;
  for (const ZoomFixture& f : kZoomFixtures) {
    const size_t bytes = 2 * static_cast<size_t>(f.width) * f.height;
    std::vector<uint8_t> frame(f.frame, f.frame + bytes);
    ASSERT_EQ(ZoomYuy2InPlace(frame.data(), f.width, f.height, {0, 0, f.cropWidth, 0}), Status::kOk);
    EXPECT_EQ(frame, std::vector<uint8_t>(f.zoomed, f.zoomed + bytes)) << "fixture " << index;
    ++index;
  }
}

// The region export, at the corner window, keeps the plain export's bytes on
// the same fixtures: the zoomed frame and the stream.
TEST(RoundingFixtures, RegionExportAtTheCornerKeepsThem) {
  int index = 0;
  for (const ZoomFixture& f : kZoomFixtures) {
    const size_t bytes = 2 * static_cast<size_t>(f.width) * f.height;
    std::vector<uint8_t> plainFrame(f.frame, f.frame + bytes);
    std::vector<uint8_t> plain(static_cast<size_t>(GetMaxJPEGSize(f.width, f.height)));
    plain.resize(static_cast<size_t>(
        ZoomYUY2(plainFrame.data(), f.cropWidth, 0, plain.data(), f.width, f.height)));

    std::vector<uint8_t> frame(f.frame, f.frame + bytes);
    std::vector<uint8_t> stream(static_cast<size_t>(GetMaxJPEGSize(f.width, f.height)));
    ZoomRequest request{};
    request.size = sizeof request;
    request.yuy2Data = frame.data();
    request.yuy2Size = static_cast<int64_t>(bytes);
    request.width = f.width;
    request.height = f.height;
    request.cropWidth = f.cropWidth;
    request.outJpeg = stream.data();
    request.outCapacity = static_cast<int32_t>(stream.size());
    ZoomResult result{};
    result.size = sizeof result;
    ASSERT_EQ(ZoomYUY2Region(&request, &result), ZOOM_STATUS_OK) << "fixture " << index;
    stream.resize(static_cast<size_t>(result.jpegLength));
    EXPECT_EQ(frame, std::vector<uint8_t>(f.zoomed, f.zoomed + bytes)) << "fixture " << index;
    EXPECT_EQ(stream, plain) << "fixture " << index;
    ++index;
  }
}

// The same fixtures through the fast zoom at every level, the portable one
// included: it shares its blend (bilinear_blend.h) with the reference, so a
// change to that blend shows here even where no vector kernel runs.
TEST(RoundingFixtures, EveryZoomLevelKeepsTheGrouping) {
  for (SimdLevel level : LevelsToTest()) {
    int index = 0;
    for (const ZoomFixture& f : kZoomFixtures) {
      const size_t bytes = 2 * static_cast<size_t>(f.width) * f.height;
      std::vector<uint8_t> frame(f.frame, f.frame + bytes);
      ASSERT_EQ(ZoomYuy2InPlaceAtLevel(frame.data(), f.width, f.height, {0, 0, f.cropWidth, 0},
                                       level),
                Status::kOk);
      EXPECT_EQ(frame, std::vector<uint8_t>(f.zoomed, f.zoomed + bytes))
          << "fixture " << index << ", level " << SimdLevelName(level);
      ++index;
    }
  }
}

}  // namespace
}  // namespace jpegzoom
