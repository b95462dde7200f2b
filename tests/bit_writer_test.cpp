// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <vector>

#include "jpegenc/bit_writer.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;

// Carries the encoder state and output position from call to call. The constructor must reset the
// state before the first write. Written() shows finished bytes only; pending bits appear after
// Flush().
struct Writer {
  Writer() { ResetEncoderState(state); }
  JpegEncoderState state;
  uint8_t out[16] = {};
  int32_t position = 0;
  void Write(uint16_t code, int32_t length) {
    position = WriteBits(state, out, position, code, length);
  }
  void Flush() { position = FlushBits(state, out, position); }
  Bytes Written() const { return Bytes(out, out + position); }
};

TEST(WriteBits, FullByteOfOnesIsStuffed) {
  Writer w;
  w.Write(0xFF, 8);
  EXPECT_EQ(w.Written(), (Bytes{0xFF, 0x00}));
  EXPECT_EQ(w.state.bitBuffer, 0);
  EXPECT_EQ(w.state.bitPosition, 7);
}

TEST(WriteBits, FlushCompletesWithOnes) {
  Writer a;
  a.Write(0b1010, 4);
  a.Flush();
  EXPECT_EQ(a.Written(), (Bytes{0xAF}));

  Writer b;
  // Seven ones and one padding one make 0xFF, so a flushed byte needs its stuffed 0x00 too.
  b.Write(0x7F, 7);
  b.Flush();
  EXPECT_EQ(b.Written(), (Bytes{0xFF, 0x00}));
  EXPECT_EQ(b.state.bitPosition, 7);
}

TEST(WriteBits, NothingPendingOrZeroLengthWritesNothing) {
  Writer w;
  w.Flush();
  w.Write(0xFFFF, 0);
  EXPECT_EQ(w.position, 0);
  EXPECT_EQ(w.state.bitPosition, 7);
}

TEST(WriteBits, OnlyTheLowBitsAreWrittenAcrossByteBoundaries) {
  Writer w;
  w.Write(0xFFF5, 4);    // 0101
  // The top four of these twelve bits complete 0101 to 0x5A; the other eight make 0xBC.
  w.Write(0x0ABC, 12);   // 1010 1011 1100
  w.Write(0x0001, 16);   // fifteen 0s then 1
  EXPECT_EQ(w.Written(), (Bytes{0x5A, 0xBC, 0x00, 0x01}));
}

}  // namespace
}  // namespace jpegzoom
