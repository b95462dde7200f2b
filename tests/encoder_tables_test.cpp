// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "jpegenc/fixed_quant_tables.h"
#include "jpegenc/jpeg_encoder_state.h"
#include "jpegenc/jpeg_tables.h"
#include "jpegenc/scan_code_tables.h"
#include "ready_encoder_state.h"

namespace jpegzoom {
namespace {

// categoryOfValue points into the record, so a copy would point into the original.
static_assert(!std::is_copy_constructible_v<JpegEncoderState> &&
              !std::is_copy_assignable_v<JpegEncoderState>);

// Checks the encoder's lookup tables against known values and against the compile-time copies of
// them. Tests that need a filled encoder state run on this fixture, which prepares a new state
// before each of them, so no test sees another's changes. The others call the category, scaling
// and zigzag helpers directly. Expected values come from small literal samples, from properties
// that hold over a whole table, or from a second table built at run time and compared entry by
// entry.
class EncoderTables : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareEncoderState(state);
  }
  JpegEncoderState state;
};

// Writes a code as text, most significant bit first. The code sits in the low bits, so its leading
// zeros show only through the length: code 2 with length 3 gives "010". A length of 0 gives an
// empty string.
std::string Bits(const HuffmanCode& code) {
  std::string s;
  for (int i = code.length - 1; i >= 0; --i) s += ((code.code >> i) & 1) ? '1' : '0';
  return s;
}

TEST(Category, MagnitudeClasses) {
  // The category is the bit count of the magnitude, so 1023 gives 10 and both 1024 and -1024 give
  // 11. Magnitudes from 2048 up have no category and yield 0, the same result as the value 0.
  const struct {
    int16_t value;
    uint8_t category;
  } cases[] = {{0, 0},     {1, 1},      {-1, 1},    {3, 2},     {1023, 10}, {1024, 11},
               {-1024, 11}, {2047, 11}, {-2047, 11}, {2048, 0}, {-2048, 0}, {32767, 0},
               {-32768, 0}};
  for (const auto& c : cases) EXPECT_EQ(Category(c.value), c.category) << c.value;
}

TEST_F(EncoderTables, CategoryTableCoversMinus2048To2047) {
  // The pointer sits at the middle of the table, so a signed value indexes it directly: -2048
  // reaches element 0 and 2047 reaches element 4095.
  EXPECT_EQ(state.categoryOfValue, state.categoryTable + 2048);
  EXPECT_EQ(state.categoryOfValue[0], 0);
  EXPECT_EQ(state.categoryOfValue[-1], 1);
  EXPECT_EQ(state.categoryOfValue[255], 8);
  EXPECT_EQ(state.categoryOfValue[-256], 9);
  EXPECT_EQ(state.categoryOfValue[2047], 11);
  EXPECT_EQ(state.categoryOfValue[-2048], 0);
  for (int v = -2048; v <= 2047; ++v) {
    ASSERT_EQ(state.categoryOfValue[v], Category(static_cast<int16_t>(v))) << v;
  }
}

TEST_F(EncoderTables, QuantTablesAreATenthInZigzagOrder) {
  // A tenth is rounded to the nearest whole number: the standard luma entries 16 and 11 become 2
  // and 1, and the largest, 121, becomes 12.
  const uint8_t lumaStart[] = {2, 1, 1, 1, 1, 1, 2, 1};
  EXPECT_TRUE(std::equal(lumaStart, lumaStart + 8, state.lumaQuant));
  EXPECT_EQ(*std::max_element(state.lumaQuant, state.lumaQuant + 64), 12);
  const uint8_t chromaStart[] = {2, 2, 2, 2, 2, 2, 5, 3, 3, 5};
  EXPECT_TRUE(std::equal(chromaStart, chromaStart + 10, state.chromaQuant));
  // From zigzag index 14 on, the standard chroma table holds only 99, which scales to 10.
  for (int k = 14; k < 64; ++k) EXPECT_EQ(state.chromaQuant[k], 10) << k;
}

TEST(ScaleQuantTable, ClampsToOneAnd255) {
  uint8_t out[64];
  // Scale 0 would turn every entry into 0, which cannot serve as a quantiser step, so the lower
  // clamp lifts them to 1.
  ScaleQuantTable(standardLumaQuant, 0, out);
  EXPECT_TRUE(std::all_of(out, out + 64, [](uint8_t v) { return v == 1; }));
  ScaleQuantTable(standardLumaQuant, 5000, out);
  EXPECT_EQ(out[0], 255);  // 16 * 50 = 800
}

TEST_F(EncoderTables, DivisorsFoldTheTransformScaling) {
  // Each entry is the reciprocal of quantiser step times row factor times column factor times 8.
  // Where both factors are 1 and the step is 2, that is 1 / 16 = 0.0625.
  EXPECT_EQ(state.lumaDivisors[0], 0.0625f);
  EXPECT_EQ(state.chromaDivisors[0], 0.0625f);
  // Divisors are in row-by-row order, unlike the quantisation tables: index 4 is row 0, column 4,
  // with standard step 24 scaled to 2.
  EXPECT_EQ(state.lumaDivisors[4], 0.0625f);
  // Computed in double and narrowed once at the end, because the comparison is exact and rounding
  // earlier could change the last bit.
  const float corner = static_cast<float>(1.0 / (((10.0 * 0.275899379) * 0.275899379) * 8.0));
  EXPECT_EQ(state.lumaDivisors[63], corner);
  EXPECT_EQ(state.chromaDivisors[63], corner);
}

TEST_F(EncoderTables, HuffmanCodesAreTheStandardOnes) {
  EXPECT_EQ(Bits(state.dcLumaCodes[0]), "00");
  EXPECT_EQ(Bits(state.dcLumaCodes[1]), "010");
  EXPECT_EQ(Bits(state.dcLumaCodes[2]), "011");
  EXPECT_EQ(Bits(state.dcLumaCodes[11]), "111111110");
  EXPECT_EQ(Bits(state.dcChromaCodes[0]), "00");
  EXPECT_EQ(Bits(state.dcChromaCodes[1]), "01");
  EXPECT_EQ(Bits(state.dcChromaCodes[2]), "10");
  EXPECT_EQ(Bits(state.dcChromaCodes[11]), "11111111110");
  // AC codes are indexed by symbol, with the zero run in the high four bits and the category in
  // the low four: 0 is end of block, 17 is run 1 with category 1, and 240 is a run of 16 zeros.
  EXPECT_EQ(Bits(state.acLumaCodes[0]), "1010");
  EXPECT_EQ(Bits(state.acLumaCodes[1]), "00");
  EXPECT_EQ(Bits(state.acLumaCodes[17]), "1100");
  EXPECT_EQ(Bits(state.acLumaCodes[240]), "11111111001");
  EXPECT_EQ(Bits(state.acLumaCodes[250]), "1111111111111110");
  EXPECT_EQ(Bits(state.acChromaCodes[0]), "00");
  EXPECT_EQ(Bits(state.acChromaCodes[1]), "01");
  EXPECT_EQ(Bits(state.acChromaCodes[17]), "1011");
  EXPECT_EQ(Bits(state.acChromaCodes[240]), "1111111010");
  // Length 0 marks a symbol without a code: 11 would need category 11, and 16 is a run of 1 with
  // category 0.
  EXPECT_EQ(state.acLumaCodes[11].length, 0);
  EXPECT_EQ(state.acLumaCodes[16].length, 0);
}

TEST_F(EncoderTables, EveryListedSymbolHasACodeAndNoCodeIsAllOnes) {
  const struct {
    const uint8_t* bits;
    const uint8_t* values;
    const HuffmanCode* codes;
    // DC tables list categories 0 to 11. AC tables list 16 runs times 10 categories, plus end of
    // block and the 16-zero run, which makes 162.
    int count;
  } tables[] = {{dcLumaBits, dcLumaValues, state.dcLumaCodes, 12},
                {dcChromaBits, dcChromaValues, state.dcChromaCodes, 12},
                {acLumaBits, acLumaValues, state.acLumaCodes, 162},
                {acChromaBits, acChromaValues, state.acChromaCodes, 162}};
  for (const auto& t : tables) {
    int total = 0;
    // Entry l counts the codes of l bits, so the sum starts at 1 and must equal the number of
    // listed symbols.
    for (int l = 1; l <= 16; ++l) total += t.bits[l];
    EXPECT_EQ(total, t.count);
    for (int i = 0; i < t.count; ++i) {
      // The values list is in code order while the codes are indexed by symbol, hence the double
      // lookup.
      const HuffmanCode& c = t.codes[t.values[i]];
      EXPECT_GE(c.length, 1);
      // JPEG reserves the all-ones code of each length. For 9 bits the forbidden value is 511, so
      // 111111110, which is 510, passes.
      EXPECT_NE(c.code, (1u << c.length) - 1) << "all-ones code for symbol " << int(t.values[i]);
    }
  }
  EXPECT_EQ(acLumaBits[15], 1);
  EXPECT_EQ(acLumaBits[16], 125);
  EXPECT_EQ(acChromaBits[15], 2);
  EXPECT_EQ(acChromaBits[16], 119);
}

// The fast coder's compile-time tables against those built, as every encode
// builds them, from the state's category table and Huffman codes.
TEST_F(EncoderTables, CompileTimeScanCodeTablesAreTheBuiltOnes) {
  ScanCodeTables built;
  BuildScanCodeTables(state, built);
  for (int32_t i = 0; i < 4096; ++i) {
    // Index i stands for the value i - 2048. The assertion ends the test at the first mismatch
    // instead of reporting up to 4096 of them.
    ASSERT_EQ(kScanCodeTables.valueBits[i], built.valueBits[i]) << "value " << i - 2048;
    ASSERT_EQ(kScanCodeTables.categoryLess16[i], built.categoryLess16[i]) << "value " << i - 2048;
  }
  const struct {
    const char* name;
    const SymbolCodes& fixed;
    const SymbolCodes& reference;
  } tables[] = {{"DC luma", kScanCodeTables.dcLuma, built.dcLuma},
                {"AC luma", kScanCodeTables.acLuma, built.acLuma},
                {"DC chroma", kScanCodeTables.dcChroma, built.dcChroma},
                {"AC chroma", kScanCodeTables.acChroma, built.acChroma}};
  for (const auto& t : tables) {
    // The bound lies 256 past kNegativeSlot, so the slots before it and those from it on are both
    // compared.
    for (uint32_t slot = 0; slot < kNegativeSlot + 256; ++slot) {
      ASSERT_EQ(t.fixed.shiftedCode[slot], t.reference.shiftedCode[slot]) << t.name << " slot " << slot;
      ASSERT_EQ(t.fixed.totalLength[slot], t.reference.totalLength[slot]) << t.name << " slot " << slot;
    }
  }
}

// The compile-time quantisation tables and divisors against those every
// encode builds; the divisors bit for bit, as the transform divides by them.
TEST_F(EncoderTables, CompileTimeQuantTablesAreTheBuiltOnes) {
  const FixedQuantTables& fixed = kFixedQuantTables;
  EXPECT_EQ(std::memcmp(fixed.lumaQuant, state.lumaQuant, 64), 0);
  EXPECT_EQ(std::memcmp(fixed.chromaQuant, state.chromaQuant, 64), 0);
  for (int32_t k = 0; k < 64; ++k) {
    // Comparing bytes also tells 0.0 from -0.0, which a float comparison treats as equal.
    EXPECT_EQ(std::memcmp(&fixed.lumaDivisors[k], &state.lumaDivisors[k], sizeof(float)), 0)
        << "luma " << k << ": " << fixed.lumaDivisors[k] << " " << state.lumaDivisors[k];
    EXPECT_EQ(std::memcmp(&fixed.chromaDivisors[k], &state.chromaDivisors[k], sizeof(float)), 0)
        << "chroma " << k << ": " << fixed.chromaDivisors[k] << " " << state.chromaDivisors[k];
  }
}

TEST(ZigzagPosition, MatchesTheStandardMatrix) {
  // The table maps a row-by-row index to its place in the zigzag scan, so row 0, column 2 is index
  // 2 and holds 5. The inverse table would fail here.
  const uint8_t row0[] = {0, 1, 5, 6, 14, 15, 27, 28};
  const uint8_t col0[] = {0, 2, 3, 9, 10, 20, 21, 35};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(zigzagPosition[i], row0[i]);
    EXPECT_EQ(zigzagPosition[8 * i], col0[i]);
  }
  EXPECT_EQ(zigzagPosition[63], 63);
  // With 64 entries and 64 flags, a repeated position would leave some other flag unset, so this
  // proves that each position occurs exactly once.
  bool seen[64] = {};
  for (uint8_t p : zigzagPosition) seen[p] = true;
  EXPECT_TRUE(std::all_of(seen, seen + 64, [](bool b) { return b; }));
}

}  // namespace
}  // namespace jpegzoom
