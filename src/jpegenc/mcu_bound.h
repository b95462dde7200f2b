// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_JPEGENC_MCU_BOUND_H
#define JPEGZOOM_JPEGENC_MCU_BOUND_H

#include <algorithm>
#include <bit>
#include <cstdint>

#include "jpegenc/jpeg_encoder_state.h"
#include "jpegenc/jpeg_tables.h"

// The most bits a block and bytes an MCU can take in the scan, derived at
// compile time from the fixed tables: the one per-MCU bound that sizes the
// scan coders' staging and, through stream_bound.h, the output buffer.
namespace jpegzoom {

// Why the bound holds. A block's samples s are in [-128, 127]; the transform
// and the divisors give round(F(u,v) / q(u,v)), F the orthonormal 8 x 8 DCT,
// with a float error far below 1/4 (intermediates below 2^14, a few dozen
// float roundings). DC: F(0,0) = (sum of s) / 8 is in [-1024, 1016], so a DC
// difference is at most 2040 / q(0,0) + 1. AC: the basis B(u,v) sums to 0,
// so |F(u,v)| <= 127.5 * sum|B(u,v)|, and sum|B(u,v)| = C(u) C(v) S(u) S(v) / 4
// with S(u) = sum over x of |cos((2x + 1) u pi / 16)|. Each limit caps the
// category (amplitude bits) at its zigzag position. The costliest coding of
// positions 1..63 (run/size code length + size per symbol, ZRL, EOB, with the
// code lengths of the tables) is then found by a dynamic programme over the
// positions; every combination the encoder can emit is among those it
// weighs. Stuffing: every byte of the data may be 0xFF and be followed by a
// 0x00, so 8 bits of data take at most 2 bytes.

inline constexpr double kHalfSqrt2 = 0.70710678118654752;

// |cos(m pi / 16)| from the transform's own factors sqrt(2) cos(k pi / 16).
constexpr double AbsCosSixteenths(int32_t m) {
  m %= 32;
  if (m > 16) m = 32 - m;
  if (m > 8) m = 16 - m;
  if (m == 8) return 0.0;
  return m == 0 ? 1.0 : aanScaleFactors[m] * kHalfSqrt2;
}

constexpr double BasisRowAbsSum(int32_t u) {
  double sum = 0.0;
  for (int32_t x = 0; x < 8; ++x) sum += AbsCosSixteenths((2 * x + 1) * u);
  return sum;
}

struct CodeLengths {
  int32_t of[256] = {};
};

constexpr CodeLengths LengthsOf(const uint8_t* bits, const uint8_t* values) {
  CodeLengths lengths;
  int32_t k = 0;
  for (int32_t length = 1; length <= 16; ++length) {
    for (int32_t n = 0; n < bits[length]; ++n) lengths.of[values[k++]] = length;
  }
  return lengths;
}

constexpr int32_t CategoryOf(int32_t magnitude) {
  return static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(magnitude)));
}

struct BlockBound {
  int32_t limit[64] = {};  // zigzag order; [0] is the DC difference
  int32_t bits = 0;
};

constexpr BlockBound BoundFor(const uint8_t* standardQuant, const uint8_t* dcBits,
                              const uint8_t* dcValues, const uint8_t* acBits,
                              const uint8_t* acValues) {
  BlockBound bound;
  for (int32_t r = 0; r < 8; ++r) {
    for (int32_t c = 0; c < 8; ++c) {
      const double q = ScaledQuantValue(standardQuant[8 * r + c], qualityScale);
      const double l1 = (r == 0 ? kHalfSqrt2 : 1.0) * (c == 0 ? kHalfSqrt2 : 1.0) *
                        BasisRowAbsSum(r) * BasisRowAbsSum(c) / 4.0;
      const double limit = (r == 0 && c == 0) ? 2040.0 / q + 1.0 : 127.5 * l1 / q + 0.75;
      bound.limit[zigzagPosition[8 * r + c]] = static_cast<int32_t>(limit);
    }
  }

  const CodeLengths dc = LengthsOf(dcBits, dcValues);
  int32_t dcWorst = 0;
  for (int32_t size = 0; size <= CategoryOf(bound.limit[0]); ++size) {
    dcWorst = std::max(dcWorst, dc.of[size] + size);
  }

  // best[p]: the costliest coding of positions p..63 after a symbol that
  // ended at p - 1. A size without a code is coded by its amplitude bits
  // alone, so its length 0 is what the encoder spends on it.
  const CodeLengths ac = LengthsOf(acBits, acValues);
  int32_t best[65] = {};
  for (int32_t p = 63; p >= 1; --p) {
    int32_t worst = ac.of[0x00];
    for (int32_t run = 0; run < 16 && p + run <= 63; ++run) {
      const int32_t k = p + run;
      for (int32_t size = 1; size <= CategoryOf(bound.limit[k]); ++size) {
        worst = std::max(worst, ac.of[16 * run + size] + size + best[k + 1]);
      }
    }
    if (p + 15 <= 63) worst = std::max(worst, ac.of[0xF0] + best[p + 16]);
    best[p] = worst;
  }
  bound.bits = dcWorst + best[1];
  return bound;
}

inline constexpr BlockBound kLumaBound =
    BoundFor(standardLumaQuant, dcLumaBits, dcLumaValues, acLumaBits, acLumaValues);
inline constexpr BlockBound kChromaBound =
    BoundFor(standardChromaQuant, dcChromaBits, dcChromaValues, acChromaBits, acChromaValues);
inline constexpr int32_t kWorstMcuBits = kLumaBound.bits + 2 * kChromaBound.bits;
// The most bytes one MCU can add to the scan, stuffing included: it
// completes at most (7 pending bits + its own) / 8 bytes.
inline constexpr int32_t kMaxMcuBytes = 2 * ((7 + kWorstMcuBits) / 8);

}  // namespace jpegzoom

#endif
