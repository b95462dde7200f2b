// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_ZOOM_ZOOM_COLUMNS_H
#define JPEGZOOM_ZOOM_ZOOM_COLUMNS_H

#include <cstddef>
#include <cstdint>

namespace jpegzoom {

// What output column j needs from a source row, the same for every row: byte
// offsets of its samples and its horizontal weights. Chroma of a column whose
// source offset is even has no horizontal part; it is stored as the weights
// (0, 1), which give the same sum. Offsets are clamped into the row.
struct ZoomColumns {
  int32_t width;
  double* lumaFx;
  double* lumaWx;
  double* chromaFx;
  double* chromaWx;
  int32_t* lumaLeft;     // byte of the left luma sample
  int32_t* lumaRight;    // byte of the right luma sample
  int32_t* chromaLeft;   // U byte of the left pair; its V follows 2 bytes on
  int32_t* chromaRight;  // U byte of the right pair
  // Columns [vectorBegin, vectorEnd), a multiple of 8 long and starting on a
  // pair, where the right luma is 2 bytes after the left one and a 4-byte
  // read at any of the offsets stays inside the row.
  int32_t vectorBegin;
  int32_t vectorEnd;
  // For the byte-shuffle kernel, per group of 4 columns from vectorBegin: the
  // 16-byte windows of the row at the group's first luma and chroma offsets
  // (-1 where the group's samples do not fit one), and the shuffles that
  // spread the left and right luma, U and V samples of the group into 32-bit
  // lanes (GroupShuffle).
  int32_t* lumaWindow;
  int32_t* chromaWindow;
  // For the kernels that form products once per source sample, per group of
  // 4 columns from vectorBegin: the pixel of the group's first left luma, and
  // the lane moves (kLaneMoveBytes a group) that take each column's left luma,
  // left chroma and right chroma from the four samples from there on (the
  // chroma ones from its pair). laneMovesFit is false when some group reaches
  // further, as steps above 1 do.
  int32_t* groupFirstPixel;
  uint8_t* laneMoves;
  bool laneMovesFit;
  uint8_t* shuffles;
};

// The lane moves of a group, each 8 bytes: lanes 2t and 2t + 1 of column t's
// sample (a double as two 32-bit lanes), in the order below.
enum LaneMove { kMoveLuma, kMoveChromaLeft, kMoveChromaRight, kLaneMoves };
inline constexpr int32_t kLaneMoveBytes = 8 * kLaneMoves;

// The kinds of shuffle of a group, in the order of their lanes' samples.
enum ShuffleKind { kLumaLeft, kLumaRight, kULeft, kURight, kVLeft, kVRight, kShuffleKinds };

// The 16 bytes of one shuffle of group `group`. Groups 2g and 2g + 1 keep
// each kind side by side, so that one 32-byte load takes both. Groups count
// from 0: unsigned, the halving and the remainder are a shift and a mask.
inline uint8_t* GroupShuffle(const ZoomColumns& c, int32_t group, int32_t kind) {
  const uint32_t g = static_cast<uint32_t>(group);
  return c.shuffles + 32 * (kShuffleKinds * (g / 2) + static_cast<uint32_t>(kind)) +
         16 * (g % 2);
}

std::size_t ZoomColumnsBytes(int32_t width);

// Fills the tables in storage (ZoomColumnsBytes(width) bytes, suitably aligned
// for doubles) for the step k and the even left edge.
ZoomColumns BuildZoomColumns(uint8_t* storage, int32_t width, double k, int32_t leftEven);

}  // namespace jpegzoom

#endif
