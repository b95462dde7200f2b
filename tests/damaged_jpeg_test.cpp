// SPDX-License-Identifier: BSD-3-Clause
// Damaged streams (cut short, flipped bits, stray bytes): ZoomJPEG must write
// what the whole-decode pipeline writes, byte for byte, also where it would
// otherwise decode only the rows the zoom reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "decode/decode_jpeg_to_yuy2.h"
#include "decode/limit_jpeg_rows.h"
#include "jpeg_test_support.h"
#include "whole_decode_pipeline.h"

namespace jpegzoom {
namespace {

using namespace jpegzoom::testing;

struct Layout {
  std::string name;
  JpegOptions options;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

JpegOptions Sampled(int lumaH, int lumaV) {
  JpegOptions options;
  options.lumaH = lumaH;
  options.lumaV = lumaV;
  return options;
}

JpegOptions Grey() {
  JpegOptions options;
  options.colour = JpegColour::kGrey;
  return options;
}

std::vector<Layout> Layouts() {
  return {{"Yuv420", Sampled(2, 2)}, {"Yuv422", Sampled(2, 1)}, {"Grey", Grey()}};
}

size_t FindMarker(const Bytes& jpeg, uint8_t code) {
  for (size_t at = 2; at + 4 <= jpeg.size();) {
    if (jpeg[at + 1] == code) return at;
    at += 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
  }
  ADD_FAILURE() << "no marker " << static_cast<int>(code);
  return 0;
}

// Offset of the frame header's height field.
size_t HeightField(const Bytes& jpeg) { return FindMarker(jpeg, 0xC0) + 5; }

Bytes WithFrameHeight(Bytes jpeg, int32_t height) {
  const size_t at = HeightField(jpeg);
  jpeg[at] = static_cast<uint8_t>(height >> 8);
  jpeg[at + 1] = static_cast<uint8_t>(height);
  return jpeg;
}

Bytes ByWholeDecode(const Bytes& jpeg, int32_t cropWidth, int32_t width, int32_t height) {
  return ZoomJpegByWholeDecode(jpeg.data(), static_cast<int32_t>(jpeg.size()), cropWidth, width,
                               height);
}

Bytes ByExport(const Bytes& jpeg, int32_t cropWidth, int32_t width, int32_t height) {
  const auto exact = ExactCopy(jpeg);
  return ZoomJpegByExport(exact.get(), static_cast<int32_t>(jpeg.size()), cropWidth, width, height);
}

// The picture behind the fixtures: large enough that the decoder's smallest
// packet for it (two bits per block) lies beyond the headers.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kCrop = 1;  // the zoom reads the top 2 rows
constexpr int32_t kRowsRead = 2;
constexpr int32_t kSmallestPacket = (kWidth / 8) * (kHeight / 8) / 4;

int32_t LimitedHeight(const Bytes& jpeg) {
  Bytes limited = jpeg;
  EXPECT_TRUE(
      LimitJpegToRows(limited.data(), static_cast<int32_t>(limited.size()), kWidth, kRowsRead));
  return (limited[HeightField(limited)] << 8) | limited[HeightField(limited) + 1];
}

// Whether a decode of the stream with its frame height set to `height` makes
// other top rows of it than the whole decode.
bool TopRowsDiffer(const Bytes& jpeg, int32_t height) {
  const Bytes rewritten = WithFrameHeight(jpeg, height);
  Bytes whole(2 * static_cast<size_t>(kWidth) * kRowsRead);
  Bytes early = whole;
  DecodeWholeJpegToYuy2(jpeg.data(), static_cast<int32_t>(jpeg.size()),
                        {whole.data(), kWidth, kWidth, kRowsRead});
  DecodeWholeJpegToYuy2(rewritten.data(), static_cast<int32_t>(rewritten.size()),
                        {early.data(), kWidth, kWidth, kRowsRead});
  return whole != early;
}

Bytes WithMarkerAt(Bytes jpeg, size_t at, uint8_t code) {
  jpeg[at] = 0xFF;
  jpeg[at + 1] = code;
  return jpeg;
}

// The first place in the scan where a marker written there is met by a decode
// that stops after the rows read, but not by a whole decode, whose marker
// search resumes past it, near where the data it takes for the scan ends.
// 0 if there is none.
size_t PlaceOnlyAnEarlyStopMeets(const Bytes& jpeg, int32_t limitedHeight) {
  const size_t scanStart = FindMarker(jpeg, 0xDA);
  const auto shows = [&](size_t at) {
    return TopRowsDiffer(WithMarkerAt(jpeg, at, 0xC1), limitedHeight);
  };
  constexpr size_t kStep = 8;
  for (size_t at = scanStart + 16; at + 2 < jpeg.size(); at += kStep) {
    if (!shows(at)) continue;
    size_t first = at;
    while (first > at - kStep + 1 && shows(first - 1)) --first;
    return first;
  }
  return 0;
}

// Each fixture is a damaged stream whose top rows decode otherwise when its
// frame height says fewer rows, as an early stop would make it say: ZoomJPEG
// must not stop early there.
struct Fixture {
  std::string name;
  Bytes jpeg;
};

std::vector<Fixture> Fixtures(const Bytes& jpeg, int32_t limitedHeight) {
  std::vector<Fixture> fixtures;
  const int32_t scanStart = static_cast<int32_t>(FindMarker(jpeg, 0xDA));
  for (const int32_t size : {kSmallestPacket - 1, (scanStart + kSmallestPacket) / 2}) {
    fixtures.push_back({"CutTo" + std::to_string(size), Bytes(jpeg.begin(), jpeg.begin() + size)});
  }
  Bytes flipped = jpeg;
  flipped[HeightField(jpeg)] ^= 0x80;  // 480 becomes 33248
  fixtures.push_back({"HeightBitFlipped", flipped});
  const size_t at = PlaceOnlyAnEarlyStopMeets(jpeg, limitedHeight);
  EXPECT_GT(at, 0u) << "no place in the scan shows the marker fault";
  if (at == 0) return fixtures;
  for (const uint8_t code : {0xC0, 0xC1, 0xC2, 0xC4, 0xDB, 0xDD}) {
    char name[32];
    std::snprintf(name, sizeof name, "Ff%02XInTheScan", code);
    fixtures.push_back({name, WithMarkerAt(jpeg, at, code)});
  }
  return fixtures;
}

class DamagedJpegFixtureTest : public ::testing::TestWithParam<Layout> {};

TEST_P(DamagedJpegFixtureTest, GivesWhatTheWholeDecodeGives) {
  const Bytes jpeg = EncodeJpeg(SmoothPicture(kWidth, kHeight), GetParam().options);
  ASSERT_GT(jpeg.size(), static_cast<size_t>(kSmallestPacket) * 2);
  const int32_t limitedHeight = LimitedHeight(jpeg);  // the intact stream is decoded in part
  EXPECT_EQ(ByExport(jpeg, kCrop, kWidth, kHeight), ByWholeDecode(jpeg, kCrop, kWidth, kHeight));

  for (const Fixture& fixture : Fixtures(jpeg, limitedHeight)) {
    SCOPED_TRACE(fixture.name);
    EXPECT_TRUE(TopRowsDiffer(fixture.jpeg, limitedHeight)) << "the fixture shows no fault";
    EXPECT_EQ(ByExport(fixture.jpeg, kCrop, kWidth, kHeight),
              ByWholeDecode(fixture.jpeg, kCrop, kWidth, kHeight));
  }
}

// Around the decoder's smallest packet, cut streams give what a whole decode
// gives: nothing below it, the rows that arrived from it on.
TEST_P(DamagedJpegFixtureTest, CutAroundTheSmallestPacket) {
  const Bytes jpeg = EncodeJpeg(SmoothPicture(kWidth, kHeight), GetParam().options);
  const Bytes black = ByWholeDecode({}, kCrop, kWidth, kHeight);
  for (int32_t size = kSmallestPacket - 2; size <= kSmallestPacket + 2; ++size) {
    SCOPED_TRACE(size);
    const Bytes cut(jpeg.begin(), jpeg.begin() + size);
    const Bytes whole = ByWholeDecode(cut, kCrop, kWidth, kHeight);
    EXPECT_EQ(whole == black, size < kSmallestPacket);
    EXPECT_EQ(ByExport(cut, kCrop, kWidth, kHeight), whole);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DamagedJpegFixtureTest, ::testing::ValuesIn(Layouts()),
                         [](const auto& info) { return info.param.name; });

// Many damaged versions of a few streams, each through ZoomJPEG and the
// whole-decode pipeline at a few zooms. The picture is small enough that
// cuts cross the decoder's smallest packet (the Huffman tables left out, as
// cameras send them, keep the headers below it).
struct Damage {
  enum Kind { kCut, kBitFlip, kByteWrite } kind;
  size_t at;
  uint8_t value;  // the bit flipped, or the byte written
};

std::string Describe(const Damage& d) {
  const char* kinds[] = {"cut at ", "bit flip at ", "byte write at "};
  return kinds[d.kind] + std::to_string(d.at) + " value " + std::to_string(d.value);
}

Bytes Damaged(const Bytes& jpeg, const Damage& d) {
  Bytes out = jpeg;
  switch (d.kind) {
    case Damage::kCut:
      out.resize(d.at);
      break;
    case Damage::kBitFlip:
      out[d.at] ^= d.value;
      break;
    case Damage::kByteWrite:
      out[d.at] = 0xFF;
      if (d.at + 1 < out.size()) out[d.at + 1] = d.value;
      break;
  }
  return out;
}

std::vector<Damage> Damages(const Bytes& jpeg, size_t scanStart) {
  std::vector<Damage> damages;
  const size_t size = jpeg.size();
  // Cuts: densely around the headers' end, then across the scan.
  for (size_t at = scanStart - 8; at < scanStart + 160; at += 7)
    damages.push_back({Damage::kCut, at, 0});
  for (size_t at = scanStart + 160; at < size; at += size / 40)
    damages.push_back({Damage::kCut, at, 0});
  // Bit flips: the top bit of every fifth header byte, and bits across the scan.
  for (size_t at = 2; at < scanStart; at += 5) damages.push_back({Damage::kBitFlip, at, 0x80});
  uint8_t bit = 1;
  for (size_t at = scanStart; at < size; at += size / 48) {
    damages.push_back({Damage::kBitFlip, at, bit});
    bit = static_cast<uint8_t>(bit == 0x80 ? 1 : bit << 1);
  }
  // Markers, acted on or not, written across the scan.
  const uint8_t codes[] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xCC, 0xD0, 0xD3, 0xD8, 0xD9,
                           0xDA, 0xDB, 0xDD, 0xE0, 0xEE, 0xF7, 0xFE, 0x00, 0x01, 0xFF};
  size_t step = 0;
  for (const uint8_t code : codes) {
    for (size_t at = scanStart + 5 * step; at + 2 < size; at += size / 6) {
      damages.push_back({Damage::kByteWrite, at, code});
    }
    step = (step + 13) % 97;
  }
  return damages;
}

struct StreamCase {
  std::string name;
  JpegOptions options;
  bool withoutHuffmanTables;
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

class DamagedJpegDifferentialTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(DamagedJpegDifferentialTest, EveryDamageGivesTheWholeDecodeBytes) {
  const StreamCase& c = GetParam();
  constexpr int32_t kW = 256;
  constexpr int32_t kH = 192;
  Bytes jpeg = EncodeJpeg(SmoothPicture(kW, kH), c.options);
  if (c.withoutHuffmanTables) jpeg = StripHuffmanTables(jpeg);
  const size_t scanStart = FindMarker(jpeg, 0xDA);
  int32_t mismatches = 0;
  for (const Damage& damage : Damages(jpeg, scanStart)) {
    const Bytes input = Damaged(jpeg, damage);
    // Frames of the picture's size, and shorter and taller ones.
    const struct {
      int32_t frameHeight, cropWidth;
    } zooms[] = {{kH, 1}, {kH, 50}, {kH, 130}, {kH / 2, 1}, {2 * kH, 1}};
    for (const auto& zoom : zooms) {
      const Bytes expected = ByWholeDecode(input, zoom.cropWidth, kW, zoom.frameHeight);
      if (ByExport(input, zoom.cropWidth, kW, zoom.frameHeight) != expected) {
        ADD_FAILURE() << Describe(damage) << ", frame height " << zoom.frameHeight << ", cropWidth "
                      << zoom.cropWidth;
        if (++mismatches == 10) return;
      }
    }
  }
}

JpegOptions WithRestarts(JpegOptions options, unsigned interval) {
  options.restartInterval = interval;
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, DamagedJpegDifferentialTest,
    ::testing::Values(StreamCase{"Yuv420", Sampled(2, 2), false},
                      StreamCase{"Yuv420WithoutHuffmanTables", Sampled(2, 2), true},
                      StreamCase{"Yuv422WithoutHuffmanTables", Sampled(2, 1), true},
                      StreamCase{"Yuv422Restarts", WithRestarts(Sampled(2, 1), 3), false},
                      StreamCase{"GreyWithoutHuffmanTables", Grey(), true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace jpegzoom
