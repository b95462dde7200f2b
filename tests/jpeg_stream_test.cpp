// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "jpegenc/segment_writers.h"
#include "ready_encoder_state.h"
#include "reference/jpeg_encoder.h"
#include "reference/scan_encoder.h"
#include "zoom_api.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;

// Tests the reference 4:2:2 encoder at two levels: EncodeScan alone, whose state shows the bits
// not yet written, and EncodePlanar422ToJpeg, which yields a whole stream. Planes holds a picture
// with chroma at half width and full height, and Encode returns its stream cut to length. The last
// test joins the levels, using the scan's pending bits to predict how the full stream ends.
struct Planes {
  Planes(int32_t w, int32_t h, uint8_t value)
      : width(w), height(h), y(w * h, value), u(w * h / 2, value), v(w * h / 2, value) {}
  int32_t width, height;
  Bytes y, u, v;
};

Bytes Encode(const Planes& p) {
  Bytes out(GetMaxJPEGSize(p.width, p.height));
  int32_t length = 0;
  EncodePlanar422ToJpeg(p.y.data(), p.u.data(), p.v.data(), p.width, p.height, out.data(),
                        static_cast<int32_t>(out.size()), length);
  out.resize(length);
  return out;
}

TEST(EncodeScan, FlatGreyMcuIsOneByteAndSixPendingBits) {
  JpegEncoderState state;
  PrepareEncoderState(state);
  // One plane serves all three components. 128 becomes 0 after the level shift, so every
  // coefficient is 0 and each block is just a zero DC difference and an end-of-block code: 6 bits
  // for luma and 4 for each chroma, 14 in all. That is one byte, 0x28, and six pending zeros.
  const Bytes plane(64, 128);
  uint8_t out[64] = {};
  const int32_t end = EncodeScan(state, plane.data(), plane.data(), plane.data(), 8, 8, out, 0,
                                 sizeof(out));
  EXPECT_EQ(end, 1);
  EXPECT_EQ(out[0], 0x28);
  EXPECT_EQ(state.bitPosition, 1);
  EXPECT_EQ(state.bitBuffer, 0);
}

TEST(EncodeScan, ImageWithoutAWholeBlockCodesNothing) {
  JpegEncoderState state;
  PrepareEncoderState(state);
  const Bytes plane(32, 0);
  uint8_t out[8] = {};
  // Four rows hold no whole 8 x 8 block, so the start offset 3 comes back and bitPosition stays 7,
  // meaning nothing is pending.
  EXPECT_EQ(EncodeScan(state, plane.data(), plane.data(), plane.data(), 8, 4, out, 3, 8), 3);
  EXPECT_EQ(state.bitPosition, 7);
}

TEST(EncodePlanar422ToJpeg, FlatGreyEightByEightIs627Bytes) {
  const Bytes stream = Encode(Planes(8, 8, 128));
  // 623 header bytes, the scan byte, the flushed byte and the two of EOI. The flush fills the six
  // pending zeros with 1s, giving 0x03.
  ASSERT_EQ(stream.size(), 627u);
  EXPECT_EQ(stream[623], 0x28);
  EXPECT_EQ(stream[624], 0x03);
  EXPECT_EQ(stream[625], 0xFF);
  EXPECT_EQ(stream[626], 0xD9);
}

TEST(EncodePlanar422ToJpeg, HeaderDependsOnlyOnTheSize) {
  Planes dark(640, 480, 10), light(640, 480, 200);
  // Makes the pictures differ in more than one flat value.
  light.u[77] = 3;
  const Bytes a = Encode(dark), b = Encode(light);
  ASSERT_GT(a.size(), 627u);
  EXPECT_EQ(Bytes(a.begin(), a.begin() + kStreamHeaderBytes),
            Bytes(b.begin(), b.begin() + kStreamHeaderBytes));
  // The frame header starts at 158; after its marker, length and precision come height 0x01E0
  // (480) and width 0x0280 (640).
  EXPECT_EQ(Bytes(a.begin() + 163, a.begin() + 167), (Bytes{0x01, 0xE0, 0x02, 0x80}));
  const Bytes markers = {0xFF, 0xD8, 0xFF, 0xE0};
  EXPECT_EQ(Bytes(a.begin(), a.begin() + 4), markers);
  // Segment starts of the fixed layout.
  for (auto [pos, marker] : {std::pair{20, 0xDB}, std::pair{89, 0xDB}, std::pair{158, 0xC0},
                             std::pair{177, 0xC4}, std::pair{210, 0xC4}, std::pair{243, 0xC4},
                             std::pair{426, 0xC4}, std::pair{609, 0xDA}}) {
    // Each start is the previous one plus that segment's size: 158 + 19 = 177, and the 14-byte
    // scan header at 609 ends at 623, where the coded data begins.
    EXPECT_EQ(a[pos], 0xFF);
    EXPECT_EQ(a[pos + 1], marker) << pos;
  }
}

TEST(EncodePlanar422ToJpeg, CallersPlanesAreOnlyRead) {
  Planes p(24, 16, 0);
  for (size_t i = 0; i < p.y.size(); ++i) p.y[i] = static_cast<uint8_t>(i * 7);
  for (size_t i = 0; i < p.u.size(); ++i) p.u[i] = static_cast<uint8_t>(i * 3);
  const Planes before = p;
  Encode(p);
  EXPECT_EQ(p.y, before.y);
  EXPECT_EQ(p.u, before.u);
  EXPECT_EQ(p.v, before.v);
}

TEST(EncodePlanar422ToJpeg, FlushedOxFFIsStuffedBeforeEoi) {
  // Look through deterministic 8 x 8 pictures (a single block is already in
  // block order) for one whose pending bits are all 1s, so that the flush
  // completes the byte 0xFF; the stream must then end FF 00 FF D9.
  uint32_t seed = 1;
  for (int attempt = 0; attempt < 20000; ++attempt) {
    Planes p(8, 8, 0);
    for (auto* plane : {&p.y, &p.u, &p.v}) {
      for (auto& b : *plane) {
        // The fixed seed makes each run search the same pictures in the same order.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
      }
    }
    Bytes cb(64), cr(64);
    for (int k = 0; k < 64; ++k) {
      // Repeats each chroma sample across two columns, widening the 4 x 8 plane to the 8 x 8 that
      // EncodeScan takes.
      cb[k] = p.u[k / 2];
      cr[k] = p.v[k / 2];
    }
    JpegEncoderState state;
    PrepareEncoderState(state);
    Bytes scan(kMaxMcuBytes);
    const int32_t scanBytes = EncodeScan(state, p.y.data(), cb.data(), cr.data(), 8, 8,
                                         scan.data(), 0, kMaxMcuBytes);
    const int pending = 7 - state.bitPosition;
    // Pending bits sit at the top of the byte and the flush sets the rest to 1: with six pending,
    // 0xFF >> 6 adds 0x03.
    const uint8_t completed = static_cast<uint8_t>(state.bitBuffer | (0xFF >> pending));
    // With nothing pending the mask alone would be 0xFF and look like a match, though there is no
    // byte to flush.
    if (pending == 0 || completed != 0xFF) continue;

    const Bytes stream = Encode(p);
    // The 4 are the flushed FF, its stuffed 00 and the two bytes of EOI.
    ASSERT_EQ(stream.size(), static_cast<size_t>(kStreamHeaderBytes + scanBytes + 4));
    EXPECT_EQ(Bytes(stream.end() - 4, stream.end()), (Bytes{0xFF, 0x00, 0xFF, 0xD9}));
    return;
  }
  // Reaching this means nothing was checked, so the test must not pass.
  FAIL() << "no picture with a flushed 0xFF found";
}

}  // namespace
}  // namespace jpegzoom
