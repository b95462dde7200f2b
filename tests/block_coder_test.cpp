// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bit_string.h"
#include "ready_encoder_state.h"
#include "reference/block_coder.h"

namespace jpegzoom {
namespace {

// Turns sample blocks into Huffman-coded bits and compares them, as text of '0' and '1', with
// codes taken from the encoder state's own tables. The fixture keeps the state, output position
// and DC predictor from block to block, so consecutive blocks form one stream; starting a new
// stream means resetting all three. The run-length step is tested without the fixture, directly on
// coefficient arrays.
class BlockCoder : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareEncoderState(state);
    // With every divisor 1/64 a uniform block of v quantises to the DC value v.
    std::fill(dcOnly, dcOnly + 64, 1.0f / 64.0f);
  }
  // Codes uniform luma blocks of the given values and returns the bits.
  std::string CodeUniform(std::initializer_list<float> values) {
    for (float v : values) {
      float block[64];
      std::fill(block, block + 64, v);
      // The returned position and the updated predictor feed the next block; bits that do not yet
      // fill a byte wait in the state, which is why WrittenBits needs it too.
      position = EncodeBlock(state, block, dcOnly, state.dcLumaCodes, state.acLumaCodes,
                             predictor, out, position);
    }
    return WrittenBits(out, position, state);
  }
  JpegEncoderState state;
  float dcOnly[64];
  uint8_t out[4096] = {};
  int32_t position = 0;
  int16_t predictor = 0;
};

// A negative difference is written as diff + 2^category - 1: -5 in category 3 gives 2, hence
// "010", and -3 in category 2 gives 0, hence "00".
TEST_F(BlockCoder, DcDifferencesUseCategoryAndAmplitudeBits) {
  const struct {
    int16_t diff;
    uint8_t category;
    const char* amplitude;
  } cases[] = {{1, 1, "1"}, {-1, 1, "0"}, {5, 3, "101"}, {-5, 3, "010"}, {-3, 2, "00"}};
  const std::string eob = BitsOf(state.acLumaCodes[0]);
  for (const auto& c : cases) {
    // Starts a new stream for each case; without it, bits and prediction from the previous case
    // would carry over.
    SetUp();
    position = 0;
    predictor = 0;
    const std::string bits = CodeUniform({static_cast<float>(c.diff)});
    EXPECT_EQ(bits, BitsOf(state.dcLumaCodes[c.category]) + c.amplitude + eob) << c.diff;
    EXPECT_EQ(predictor, c.diff);
  }
}

// The values 10, 10, 7 are coded as differences 10, 0 and -3. A zero difference is category 0 and
// has no amplitude bits.
TEST_F(BlockCoder, DcIsCodedAgainstThePreviousBlock) {
  const std::string bits = CodeUniform({10, 10, 7});
  const std::string eob = BitsOf(state.acLumaCodes[0]);
  const std::string ten = BitsOf(state.dcLumaCodes[4]) + "1010";
  const std::string zero = BitsOf(state.dcLumaCodes[0]);
  const std::string minus3 = BitsOf(state.dcLumaCodes[2]) + "00";
  EXPECT_EQ(bits, ten + eob + zero + eob + minus3 + eob);
  EXPECT_EQ(predictor, 7);
}

TEST_F(BlockCoder, EmptyBlockIsTwoCodes) {
  // "00" is the code of DC category 0 and "1010" the end of block. These literal bits would reveal
  // a wrong table, which expectations read from the state cannot.
  EXPECT_EQ(CodeUniform({0}), "001010");
}

TEST_F(BlockCoder, LastCoefficientNonzeroEndsWithoutEob) {
  // A checkerboard is the highest frequency in both directions; a divisor
  // only at natural index 63 keeps that coefficient alone.
  float block[64];
  // (k >> 3) + k has the parity of row plus column, so the sign alternates in both directions.
  for (int k = 0; k < 64; ++k) block[k] = (((k >> 3) + k) & 1) ? 100.0f : -100.0f;
  float divisors[64] = {};
  divisors[63] = 1.0f / 512.0f;
  int16_t expectedLast[64];
  {
    float copy[64];
    // ForwardDctFloat overwrites its input, so the expected value is computed on a copy and
    // EncodeBlock still gets the samples.
    std::copy(block, block + 64, copy);
    ForwardDctFloat(copy);
    QuantizeBlock(copy, divisors, expectedLast);
  }
  const int16_t value = expectedLast[63];
  // A zero here would leave an empty block, which ends with the very code this test expects to be
  // absent.
  ASSERT_NE(value, 0);
  const uint8_t size = Category(value);
  position = EncodeBlock(state, block, divisors, state.dcLumaCodes, state.acLumaCodes, predictor,
                         out, position);
  std::string amplitude;
  const int bitsValue = value > 0 ? value : value + (1 << size) - 1;
  for (int b = size - 1; b >= 0; --b) amplitude += ((bitsValue >> b) & 1) ? '1' : '0';
  // Index 240 is 15 * 16 + 0, run 15 with size 0, which stands for sixteen zeros.
  const std::string zrl = BitsOf(state.acLumaCodes[240]);
  // The 62 zeros at positions 1 to 62 split into 3 * 16 + 14: three ZRL codes, then run 14 with
  // the coefficient's size.
  EXPECT_EQ(WrittenBits(out, position, state),
            BitsOf(state.dcLumaCodes[0]) + zrl + zrl + zrl +
                BitsOf(state.acLumaCodes[14 * 16 + size]) + amplitude);
}

TEST(BuildAcRunList, RunsOfZerosBecomeRunsAndZrl) {
  const struct {
    int zerosBefore;
    std::vector<AcRunEntry> expected;
  } cases[] = {
      {0, {{0, 2, 3}}},
      {15, {{15, 2, 3}}},
      {16, {{15, 0, 0}, {0, 2, 3}}},
      {32, {{15, 0, 0}, {15, 0, 0}, {0, 2, 3}}},
      {62, {{15, 0, 0}, {15, 0, 0}, {15, 0, 0}, {14, 2, 3}}},
  };
  for (const auto& c : cases) {
    int16_t coefficients[64] = {};
    coefficients[0] = 99;  // DC plays no part
    coefficients[1 + c.zerosBefore] = 3;
    AcRunEntry entries[63];
    uint8_t count = 0;
    BuildAcRunList(coefficients, entries, count);
    // Must stop the test on a mismatch, since the loop below would otherwise read entries that
    // were not filled in.
    ASSERT_EQ(count, c.expected.size()) << c.zerosBefore;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(entries[i].run, c.expected[i].run);
      EXPECT_EQ(entries[i].size, c.expected[i].size);
      EXPECT_EQ(entries[i].value, c.expected[i].value);
    }
  }
}

// Zeros after the last nonzero coefficient yield no entry, so an all-zero block gives an empty
// list. The value is kept signed: -7 is stored as -7 with size 3.
TEST(BuildAcRunList, TrailingZerosAddNothing) {
  int16_t coefficients[64] = {};
  AcRunEntry entries[63];
  uint8_t count = 0;
  BuildAcRunList(coefficients, entries, count);
  EXPECT_EQ(count, 0);
  coefficients[1] = -7;
  BuildAcRunList(coefficients, entries, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(entries[0].run, 0);
  EXPECT_EQ(entries[0].size, 3);
  EXPECT_EQ(entries[0].value, -7);
}

}  // namespace
}  // namespace jpegzoom
