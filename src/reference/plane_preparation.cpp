// SPDX-License-Identifier: BSD-3-Clause
#include "reference/plane_preparation.h"

#include <cstddef>
#include <cstring>

#include "support/heap_buffer.h"

namespace jpegzoom {

// Prepares sample planes for block coding: chroma is doubled horizontally, partial edge blocks are
// filled by repetition, and rows are regrouped into consecutive 64-byte blocks. Edge filling
// expects rows in their ordinary layout, so it must come before the regrouping.
void WidenChromaPlane(uint8_t* widePlane, const uint8_t* halfPlane, int32_t width, int32_t height,
                      int32_t stride) {
  for (int32_t i = 0; i < height; ++i) {
    uint8_t* wide = widePlane + static_cast<std::ptrdiff_t>(i) * stride;
    const uint8_t* half = halfPlane + static_cast<std::ptrdiff_t>(stride / 2) * i;
    for (int32_t j = 0; j < width; ++j) wide[j] = half[j / 2];
  }
}

bool OrderPlaneInBlocks(uint8_t* plane, int32_t width, int32_t height, int32_t stride) {
  const int32_t blocksPerBand = width / 8;
  const int32_t bands = height / 8;
  HeapBuffer scratch(static_cast<std::size_t>(blocksPerBand) * 64);
  if (!scratch.ok()) return false;
  const std::size_t bandBytes = static_cast<std::size_t>(blocksPerBand) * 64;
  for (int32_t b = 0; b < bands; ++b) {
    for (int32_t k = 0; k < blocksPerBand; ++k) {
      for (int32_t r = 0; r < 8; ++r) {
        // With stride 24, band 1, block 2, row 3 is read from 11 * 24 + 16 = 280 and goes to
        // scratch offset 128 + 24 = 152.
        const std::size_t from = static_cast<std::size_t>(8 * b + r) * stride + 8 * k;
        std::memcpy(scratch.data() + 64 * k + 8 * r, plane + from, 8);
      }
    }
    // Scratch is needed because a band's rows and its blocks share the same bytes. When stride
    // equals width, bandBytes is eight rows, so later bands are not overwritten before they are
    // read.
    std::memcpy(plane + b * bandBytes, scratch.data(), bandBytes);
  }
  return true;
}

void ExtendPlaneEdges(uint8_t* plane, int32_t width, int32_t height, int32_t paddedWidth,
                      int32_t paddedHeight) {
  for (int32_t i = 0; i < height; ++i) {
    uint8_t* row = plane + static_cast<std::size_t>(i) * paddedWidth;
    std::memset(row + width, row[width - 1], static_cast<std::size_t>(paddedWidth - width));
  }
  // The last row has already been extended to paddedWidth, so its copies fill the corner too. Both
  // width and height must be at least 1 for the last column and row to exist.
  const uint8_t* lastRow = plane + static_cast<std::size_t>(height - 1) * paddedWidth;
  for (int32_t i = height; i < paddedHeight; ++i) {
    std::memcpy(plane + static_cast<std::size_t>(i) * paddedWidth, lastRow,
                static_cast<std::size_t>(paddedWidth));
  }
}

}  // namespace jpegzoom
