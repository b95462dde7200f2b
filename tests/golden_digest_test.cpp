// SPDX-License-Identifier: BSD-3-Clause
// Whole output streams of fixed inputs against digests written down once, so
// that a change to the reference and the fast paths together still shows.
// Every level of this CPU must give them, on every architecture.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "api/frame_pipeline.h"
#include "jpegenc/stream_bound.h"
#include "library_output.h"
#include "sha256.h"
#include "simd_levels.h"

namespace jpegzoom::testing {
namespace {

// Hashes the JPEG streams made from fixed noise and gradient frames and compares them with stored
// SHA-256 digests. The hash helper is checked against known digests, since the stream comparison
// rests on it. For a table entry one input frame is built and then zoomed and encoded at each SIMD
// level to test. The levels share the entry's one digest, so a level that differs from the others
// fails too.
TEST(Sha256, MatchesTheStandardExamples) {
  // 56 bytes: with the padding byte and the 8-byte length that makes 65, one more than a 64-byte
  // block holds, so the padding spills into a second block.
  const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  EXPECT_EQ(Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex({'a', 'b', 'c'}),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(Bytes(twoBlocks.begin(), twoBlocks.end())),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(Bytes(1000, 'a')),
            "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

// Gradients in integers only, with a hard edge: the same bytes everywhere.
Bytes SmoothYuy2(int32_t width, int32_t height) {
  Bytes frame(2 * static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* pixel = &frame[2 * (static_cast<size_t>(y) * width + x)];
      // A disc of radius height / 3 centred at (width / 3, height / 2): for 320x240, radius 80
      // around (106, 120).
      const bool inside = (x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2) <
                          height * height / 9;
      // At 320x240 the gradient reaches at most (319 + 2 * 239) / 4 = 199, so the cast does not
      // wrap.
      pixel[0] = static_cast<uint8_t>(inside ? 220 : (x + 2 * y) / 4);
      // YUY2 alternates the two chroma samples, Cb on even x and Cr on odd x. Chroma ignores the
      // disc, so the hard edge is in luma only.
      pixel[1] = static_cast<uint8_t>(x % 2 == 0 ? 64 + (x + y) / 8 : 192 - y / 4);
    }
  }
  return frame;
}

struct GoldenCase {
  bool noise;
  int32_t width;
  int32_t height;
  // The source step per output pixel is cropWidth / width: 32 of 64 is 8/16, while 33 of 64 is
  // 8.25/16 and so no multiple of 1/16.
  int32_t cropWidth;
  const char* digest;
};

// Identity, steps of 1/16, and the double-precision path.
constexpr GoldenCase kGoldenCases[] = {
    {true, 64, 48, 64,
     "3747484e7f1d5f3c9afe956dd7793426e562eac0edd8d2e3037a79bbba187b6a"},
    {true, 64, 48, 32,
     "36ade0a8a695909cdd1ea608b8e873e3ce666d7bc60e98e5c3c3d73da2cf26e8"},
    {true, 64, 48, 33,
     "2a641c1e6a46c7dced0020f454957499dd549c6af3c3b83b9fc38ceb2ab5b299"},
    {true, 64, 48, 42,
     "bec0ba44faf755b4639e3f5184fcf8e336d9714e5a1417d24ba17b4173919942"},
    {false, 320, 240, 320,
     "3f9cebed8b00af22bca0f6f33cc7033c99e173512001da3b8b52a5d5919151d0"},
    {false, 320, 240, 160,
     "b5147446d4a54f0ca75976e62c074d5b3cde37ea9bfad0fc8eb3076cbd9850e6"},
    {false, 320, 240, 161,
     "09635a00fcf937e860518ae7822ec6573f8e6817129f4dbba5fe2540a72798cc"},
    {false, 320, 240, 213,
     "eb0269b04c8c9e7acdb684d2f9ff820d3156b93719db85f1f7d3e08c5e117735"},
    {false, 320, 240, 291,
     "8cd9ec026b5dfc583cd75e96a349ae70e53be9abc03b490ba5c3d53ffd13bbf4"},
};

TEST(GoldenDigests, EveryLevelWritesTheRecordedStreams) {
  for (const GoldenCase& c : kGoldenCases) {
    const Bytes input = c.noise ? PatternYuy2(c.width, c.height, 7) : SmoothYuy2(c.width, c.height);
    for (SimdLevel level : LevelsToTest()) {
      // A fresh copy for each level: the call gets a writable pointer, and a changed frame must
      // not become the next level's input.
      Bytes frame = input;
      Bytes jpeg(static_cast<size_t>(MaxStreamBytes(c.width, c.height)));
      const Result<int32_t> stream =
          ZoomAndEncodeFrameAtLevel(frame.data(), c.cropWidth, 0, jpeg.data(),
                                    static_cast<int32_t>(jpeg.size()), c.width, c.height, level);
      ASSERT_TRUE(stream.ok());
      // The buffer was sized for the largest stream; its unused tail has to go before hashing, or
      // it would change the digest.
      jpeg.resize(static_cast<size_t>(stream.value));
      EXPECT_EQ(Sha256Hex(jpeg), c.digest) << c.width << "x" << c.height << " crop " << c.cropWidth
                                           << (c.noise ? " noise" : " smooth") << ", level "
                                           << SimdLevelName(level);
    }
  }
}

}  // namespace
}  // namespace jpegzoom::testing
