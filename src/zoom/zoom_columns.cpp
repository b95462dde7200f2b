// SPDX-License-Identifier: BSD-3-Clause
#include "zoom/zoom_columns.h"

#include "support/typed_storage.h"
#include "zoom/bilinear_blend.h"

namespace jpegzoom {
namespace {

// Builds the per-column tables of byte offsets and weights that the row kernels read, all carved
// from one caller-supplied block. BuildZoomColumns fills the scalar tables first, then finds the
// range of columns where four-byte reads stay inside the row, and last derives shuffle masks and
// lane moves for each group of four in that range. Columns outside the range are left to code that
// reads single samples.
bool FitsVectorRead(const ZoomColumns& c, int32_t j) {
  const int32_t lastRead = 2 * c.width - 4;
  return c.lumaRight[j] == c.lumaLeft[j] + 2 && c.lumaLeft[j] <= lastRead &&
         c.chromaLeft[j] <= lastRead && c.chromaRight[j] <= lastRead;
}

void FindVectorColumns(ZoomColumns& c) {
  int32_t begin = 0;
  while (begin < c.width && !FitsVectorRead(c, begin)) ++begin;
  // Output pixels share chroma in pairs, so the range must start on an even column.
  begin += begin & 1;
  int32_t end = begin;
  while (end < c.width && FitsVectorRead(c, end)) ++end;
  c.vectorBegin = begin < c.width ? begin : 0;
  // The length is cut to a multiple of 8, which keeps the number of groups even. If the first
  // fitting column is 3 and the first misfit after it is 29, begin becomes 4 and 25 columns shrink
  // to 24, so the range ends at 28.
  c.vectorEnd = c.vectorBegin + (begin < c.width ? (end - begin) / 8 * 8 : 0);
}

constexpr int32_t kShuffleGroup = 4;
constexpr uint8_t kZeroByte = 0x80;  // a shuffle index that yields 0

// An even number, for the pairs of groups in GroupShuffle.
int32_t ShuffleGroups(int32_t width) { return (width / kShuffleGroup + 2) & ~1; }

// One shuffle: sample t of the group at offsets[t] + extra - base, as lane t.
void FillShuffle(uint8_t* shuffle, const int32_t* offsets, int32_t extra, int32_t base) {
  for (int32_t t = 0; t < kShuffleGroup; ++t) {
    shuffle[4 * t] = static_cast<uint8_t>(offsets[t] + extra - base);
    // Zeros above the sample byte widen it to an int32 lane. Offset 21 with extra 2 and base 17
    // gives the indices 6, 0x80, 0x80, 0x80.
    shuffle[4 * t + 1] = shuffle[4 * t + 2] = shuffle[4 * t + 3] = kZeroByte;
  }
}

// The start of the 16-byte window at left[0] that holds the samples at
// left[t] + d and right[t] + d for t < count and 0 <= d <= extra, or -1 when
// they do not fit it or it would reach past rowBytes.
int32_t SampleWindow(const int32_t* left, const int32_t* right, int32_t count, int32_t extra,
                     int32_t rowBytes) {
  constexpr int32_t kWindow = 16;
  const int32_t base = left[0];
  for (int32_t t = 0; t < count; ++t) {
    if (left[t] < base || right[t] < base || left[t] + extra >= base + kWindow ||
        right[t] + extra >= base + kWindow) {
      return -1;
    }
  }
  return base + kWindow <= rowBytes ? base : -1;
}

void BuildShuffles(ZoomColumns& c) {
  const int32_t rowBytes = 2 * c.width;
  for (int32_t j = c.vectorBegin, g = 0; j < c.vectorEnd; j += kShuffleGroup, ++g) {
    const int32_t lb = SampleWindow(c.lumaLeft + j, c.lumaRight + j, kShuffleGroup, 0, rowBytes);
    const int32_t cb =
        SampleWindow(c.chromaLeft + j, c.chromaRight + j, kShuffleGroup, 2, rowBytes);
    c.lumaWindow[g] = lb;
    c.chromaWindow[g] = cb;
    // A group without both windows gets no masks, so its windows must be checked for -1 before its
    // shuffles are used.
    if (lb < 0 || cb < 0) continue;
    const auto fill = [&](int32_t kind, const int32_t* offsets, int32_t extra, int32_t base) {
      FillShuffle(GroupShuffle(c, g, kind), offsets + j, extra, base);
    };
    fill(kLumaLeft, c.lumaLeft, 0, lb);
    fill(kLumaRight, c.lumaRight, 0, lb);
    fill(kULeft, c.chromaLeft, 0, cb);
    fill(kURight, c.chromaRight, 0, cb);
    // V lies two bytes after U in the same four-byte pair, hence the extra 2 here and in the
    // chroma window.
    fill(kVLeft, c.chromaLeft, 2, cb);
    fill(kVRight, c.chromaRight, 2, cb);
  }
}

// One lane move: sample t of the group at index[t] of the four from its first.
bool FillLaneMove(uint8_t* move, const int32_t* index) {
  for (int32_t t = 0; t < kShuffleGroup; ++t) {
    // A move reaches only four 16-bit lanes: index 3 selects bytes 6 and 7. On failure the move is
    // left partly written.
    if (index[t] < 0 || index[t] > 3) return false;
    move[2 * t] = static_cast<uint8_t>(2 * index[t]);
    move[2 * t + 1] = static_cast<uint8_t>(2 * index[t] + 1);
  }
  return true;
}

void BuildLaneMoves(ZoomColumns& c) {
  c.laneMovesFit = true;
  for (int32_t j = c.vectorBegin, g = 0; j < c.vectorEnd; j += kShuffleGroup, ++g) {
    const int32_t first = c.lumaLeft[j] / 2;
    int32_t luma[kShuffleGroup], left[kShuffleGroup], right[kShuffleGroup];
    for (int32_t t = 0; t < kShuffleGroup; ++t) {
      // Luma counts pixels from the group's first, chroma counts pairs from that pixel's pair.
      // Pixels 5, 5, 6, 7 give luma 0, 0, 1, 2 and left chroma 0, 0, 1, 1.
      luma[t] = c.lumaLeft[j + t] / 2 - first;
      left[t] = (c.chromaLeft[j + t] - 1) / 4 - first / 2;
      right[t] = (c.chromaRight[j + t] - 1) / 4 - first / 2;
    }
    uint8_t* moves = c.laneMoves + kLaneMoveBytes * g;
    // The kernels size their tables for steps up to 1, where the groups'
    // first pixels are at most 4 apart.
    const bool near = g == 0 || first - c.groupFirstPixel[g - 1] <= kShuffleGroup;
    c.groupFirstPixel[g] = first;
    // The old flag is part of the condition, so one group that does not fit rules out lane moves
    // for the whole table.
    c.laneMovesFit = near && FillLaneMove(moves + 8 * kMoveLuma, luma) &&
                     FillLaneMove(moves + 8 * kMoveChromaLeft, left) &&
                     FillLaneMove(moves + 8 * kMoveChromaRight, right) && c.laneMovesFit;
  }
}

}  // namespace

std::size_t ZoomColumnsBytes(int32_t width) {
  // This sum must match what BuildZoomColumns carves, so a new array there needs its bytes added
  // here.
  return static_cast<std::size_t>(width) * (4 * sizeof(double) + 4 * sizeof(int32_t)) +
         static_cast<std::size_t>(ShuffleGroups(width)) * (3 * sizeof(int32_t) + kLaneMoveBytes + 16 * kShuffleKinds);
}

ZoomColumns BuildZoomColumns(uint8_t* storage, int32_t width, double k, int32_t leftEven) {
  ZoomColumns c;
  c.width = width;
  // The arrays are taken in falling order of element size, so they need no padding between them.
  // The result points into storage, which must outlive it.
  ArrayCarver carve(storage);
  c.lumaFx = carve.Take<double>(width);
  c.lumaWx = carve.Take<double>(width);
  c.chromaFx = carve.Take<double>(width);
  c.chromaWx = carve.Take<double>(width);
  c.lumaLeft = carve.Take<int32_t>(width);
  c.lumaRight = carve.Take<int32_t>(width);
  c.chromaLeft = carve.Take<int32_t>(width);
  c.chromaRight = carve.Take<int32_t>(width);
  c.lumaWindow = carve.Take<int32_t>(ShuffleGroups(width));
  c.chromaWindow = carve.Take<int32_t>(ShuffleGroups(width));
  c.groupFirstPixel = carve.Take<int32_t>(ShuffleGroups(width));
  c.laneMoves = carve.Take<uint8_t>(kLaneMoveBytes * ShuffleGroups(width));
  c.shuffles = carve.rest();

  const int32_t lastPair = width / 2 - 1;
  for (int32_t j = 0; j < width; ++j) {
    // Multiplying afresh for each column keeps rounding errors from adding up. With k = 0.5 and
    // leftEven = 10, column 3 has sx = 1.5, f = 1 and col = 11, so its luma offsets are 22 and 24
    // and both weights 0.5.
    const double sx = k * static_cast<double>(j);
    const int32_t f = static_cast<int32_t>(sx);
    const double fx = sx - f;
    const double wx = 1.0 - fx;
    const int32_t col = leftEven + f;
    c.lumaFx[j] = fx;
    c.lumaWx[j] = wx;
    c.lumaLeft[j] = 2 * Clamp(col, width - 1);
    c.lumaRight[j] = 2 * Clamp(col + 1, width - 1);
    c.chromaLeft[j] = 4 * Clamp(col >> 1, lastPair) + 1;
    // The parity of f stands for that of col, which needs an even leftEven. Only the second pixel
    // of a pair blends towards the next pair's chroma: col 11 uses offsets 21 and 25, while col 12
    // takes 25 alone with weight 1.
    const bool secondOfPair = (f & 1) != 0;
    c.chromaRight[j] = secondOfPair ? 4 * Clamp((col >> 1) + 1, lastPair) + 1 : c.chromaLeft[j];
    c.chromaFx[j] = secondOfPair ? fx : 0.0;
    c.chromaWx[j] = secondOfPair ? wx : 1.0;
  }
  // The range must be found first, as both builders loop over it.
  FindVectorColumns(c);
  BuildShuffles(c);
  BuildLaneMoves(c);
  return c;
}

}  // namespace jpegzoom
