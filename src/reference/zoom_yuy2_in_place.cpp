// SPDX-License-Identifier: BSD-3-Clause
#include "reference/zoom_yuy2_in_place.h"

#include <cstring>

#include "support/heap_buffer.h"
#include "zoom/bilinear_blend.h"

namespace jpegzoom {

// Maps each output pixel back to a fractional source position and blends its neighbours from two
// source rows. Results collect in a scratch frame because later rows still read the original
// samples; the frame is overwritten only at the end. A non-positive width or height returns kOk
// with nothing touched.
Status ZoomYuy2InPlace(uint8_t* frame, int32_t width, int32_t height, ZoomWindow window) {
  if (width <= 0 || height <= 0) return Status::kOk;
  const std::size_t rowBytes = 2 * static_cast<std::size_t>(width);
  HeapBuffer scratch(rowBytes * static_cast<std::size_t>(height));
  if (!scratch.ok()) return Status::kNoMemory;
  std::memset(scratch.data(), 0, scratch.size());

  const double k = static_cast<double>(window.right - window.left) / static_cast<double>(width);
  // Clearing the low bit gives c the same parity as f, so the f & 1 test below also tells which
  // half of a pair c is in.
  const int32_t leftEven = window.left & ~1;
  const int32_t lastPair = width / 2 - 1;

  for (int32_t i = 0; i < height; ++i) {
    const double sy = k * static_cast<double>(i);
    const int32_t e = static_cast<int32_t>(sy);
    const double fy = sy - e;
    const double wy = 1.0 - fy;
    const int32_t rA = window.top + e;
    const uint8_t* rowA = frame + rowBytes * Clamp(rA, height - 1);
    const uint8_t* rowB = frame + rowBytes * Clamp(rA + 1, height - 1);
    uint8_t* out = scratch.data() + rowBytes * i;

    for (int32_t j = 0; j < width; ++j) {
      const double sx = k * static_cast<double>(j);
      const int32_t f = static_cast<int32_t>(sx);
      const double fx = sx - f;
      const double wx = 1.0 - fx;
      const int32_t c = leftEven + f;
      const int32_t yl = 2 * Clamp(c, width - 1);
      const int32_t yr = 2 * Clamp(c + 1, width - 1);
      out[2 * j] = Blend(rowA[yl], rowA[yr], rowB[yl], rowB[yr], fx, fy, wx, wy);

      uint8_t u;
      uint8_t v;
      const int32_t pair = Clamp(c >> 1, lastPair);
      // An even source column takes its own pair's chroma, blended vertically only; an odd one
      // also blends towards the next pair, so c = 5 uses pairs 2 and 3.
      if ((f & 1) == 0) {
        u = ToByte((rowB[4 * pair + 1] * fy) + (rowA[4 * pair + 1] * wy));
        v = ToByte((rowB[4 * pair + 3] * fy) + (rowA[4 * pair + 3] * wy));
      } else {
        const int32_t next = Clamp((c >> 1) + 1, lastPair);
        u = Blend(rowA[4 * pair + 1], rowA[4 * next + 1], rowB[4 * pair + 1], rowB[4 * next + 1],
                  fx, fy, wx, wy);
        v = Blend(rowA[4 * pair + 3], rowA[4 * next + 3], rowB[4 * pair + 3], rowB[4 * next + 3],
                  fx, fy, wx, wy);
      }
      if ((j & 1) == 0) {
        out[2 * j + 1] = u;
        out[2 * j + 3] = v;
      } else {
        // Column 3 revisits bytes 5 and 7 that column 2 stored, averaging rounded down: 101 and
        // 104 give 102.
        out[2 * j - 1] = static_cast<uint8_t>((out[2 * j - 1] + u) >> 1);
        out[2 * j + 1] = static_cast<uint8_t>((out[2 * j + 1] + v) >> 1);
      }
    }
  }
  std::memcpy(frame, scratch.data(), scratch.size());
  return Status::kOk;
}

}  // namespace jpegzoom
