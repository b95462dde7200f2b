// SPDX-License-Identifier: BSD-3-Clause
#include "zoom/dyadic/zoom_dyadic_shuffle_plan.h"

#include <algorithm>
#include <cstring>

namespace jpegzoom {
namespace {

constexpr int32_t kStepColumns = 16;
constexpr int32_t kWindow = 16;

// Where column j reads a source row: luma pixels and chroma pairs.
struct ColumnSources {
  int32_t lumaLeft;
  int32_t lumaRight;
  int32_t chromaLeft;
  int32_t chromaRight;
};

ColumnSources SourcesOf(const ZoomColumns& c, int32_t j) {
  return {c.lumaLeft[j] >> 1, c.lumaRight[j] >> 1, c.chromaLeft[j] >> 2, c.chromaRight[j] >> 2};
}

// Step s of the first block: its window starts, shuffles and weights. False
// when its samples do not fit 16-byte windows (a step of 1).
bool FillStep(ShufflePlan& plan, const DyadicRows& rows, int32_t s) {
  const ZoomColumns& c = *rows.columns;
  ShuffleBlocks& b = plan.blocks;
  const int32_t first = s * kStepColumns;
  int32_t lumaBase = c.width, chromaBase = c.width;
  for (int32_t i = 0; i < kStepColumns; ++i) {
    const ColumnSources x = SourcesOf(c, first + i);
    lumaBase = std::min({lumaBase, x.lumaLeft, x.lumaRight});
    chromaBase = std::min({chromaBase, x.chromaLeft, x.chromaRight});
  }
  for (int32_t i = 0; i < kStepColumns; ++i) {
    const ColumnSources x = SourcesOf(c, first + i);
    const int32_t picks[4] = {x.lumaLeft - lumaBase, x.lumaRight - lumaBase,
                              x.chromaLeft - chromaBase, x.chromaRight - chromaBase};
    for (int32_t pick : picks) {
      if (pick >= kWindow) return false;
    }
    const int32_t j = first + i;
    for (int32_t side = 0; side < 2; ++side) {
      b.lumaShuffle[s][2 * i + side] = static_cast<uint8_t>(picks[side]);
      b.chromaShuffle[s][2 * i + side] = static_cast<uint8_t>(picks[2 + side]);
      b.lumaWeight[s][2 * i + side] = static_cast<uint8_t>(rows.lumaWeights[2 * j + side]);
      b.chromaWeight[s][2 * i + side] = static_cast<uint8_t>(rows.chromaWeights[2 * j + side]);
    }
  }
  b.lumaBase[s] = lumaBase;
  b.chromaBase[s] = chromaBase;
  return true;
}

bool RepeatsFirstBlock(const ShufflePlan& plan, const DyadicRows& rows, int32_t block) {
  const ZoomColumns& c = *rows.columns;
  const int32_t luma = block * plan.blocks.advance;
  const int32_t chroma = luma / 2;
  const int32_t columns = block * ShuffleBlocks::kColumns;
  for (int32_t r = 0; r < ShuffleBlocks::kColumns; ++r) {
    const ColumnSources first = SourcesOf(c, r);
    const ColumnSources s = SourcesOf(c, columns + r);
    if (s.lumaLeft != first.lumaLeft + luma || s.lumaRight != first.lumaRight + luma ||
        s.chromaLeft != first.chromaLeft + chroma || s.chromaRight != first.chromaRight + chroma) {
      return false;
    }
  }
  // The weights repeat with the fractions of k j; checked all the same.
  const auto sameWeights = [&](const int16_t* weights) {
    return std::equal(weights, weights + 2 * ShuffleBlocks::kColumns, weights + 2 * columns);
  };
  return sameWeights(rows.lumaWeights) && sameWeights(rows.chromaWeights);
}

// The columns repeat every 32 with the sources 32 k pixels on, an even number
// for k a multiple of 1/16; clamping at the frame's edges ends the repetition.
void BuildShuffleBlocks(ShufflePlan& plan, const DyadicRows& rows, double k) {
  const ZoomColumns& c = *rows.columns;
  ShuffleBlocks& b = plan.blocks;
  b.end = 0;
  b.advance = static_cast<int32_t>(k * ShuffleBlocks::kColumns);
  plan.firstPair = plan.endPair = 0;
  if (c.width < ShuffleBlocks::kColumns) return;
  for (int32_t s = 0; s < ShuffleBlocks::kSteps; ++s) {
    if (!FillStep(plan, rows, s)) return;
  }
  int32_t blocks = 1;
  while ((blocks + 1) * ShuffleBlocks::kColumns <= c.width && RepeatsFirstBlock(plan, rows, blocks)) {
    ++blocks;
  }
  b.end = blocks * ShuffleBlocks::kColumns;
  plan.firstPair = c.width;
  for (int32_t s = 0; s < ShuffleBlocks::kSteps; ++s) {
    plan.firstPair = std::min({plan.firstPair, b.lumaBase[s] >> 1, b.chromaBase[s]});
  }
  const int32_t lastLuma = (blocks - 1) * b.advance;
  for (int32_t r = 0; r < ShuffleBlocks::kColumns; ++r) {
    const ColumnSources s = SourcesOf(c, r);
    const int32_t lumaPair = (std::max(s.lumaLeft, s.lumaRight) + lastLuma) >> 1;
    const int32_t chromaPair = std::max(s.chromaLeft, s.chromaRight) + lastLuma / 2;
    plan.endPair = std::max({plan.endPair, lumaPair + 1, chromaPair + 1});
  }
}


}  // namespace

std::size_t ShufflePlanBytes(int32_t width) {
  const auto n = static_cast<std::size_t>(width);
  return (n + kWindow) + 2 * (n / 2 + kWindow);
}

void BuildShufflePlan(ShufflePlan& plan, uint8_t* storage, const DyadicRows& rows, double k) {
  const int32_t n = rows.columns->width;
  plan.lumaPlane = storage;
  plan.uPlane = plan.lumaPlane + n + kWindow;
  plan.vPlane = plan.uPlane + n / 2 + kWindow;
  // The windows also take in bytes that no shuffle picks; they are defined.
  std::memset(storage, 0, ShufflePlanBytes(n));
  BuildShuffleBlocks(plan, rows, k);
}

}  // namespace jpegzoom
