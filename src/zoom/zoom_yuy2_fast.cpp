// SPDX-License-Identifier: BSD-3-Clause
#include "zoom/zoom_yuy2_fast.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "support/heap_buffer.h"
#include "zoom/zoom_row_writer.h"

namespace jpegzoom {
namespace {

// The order that lets a zoom rewrite its own frame: rows [split, height),
// each of which reads only rows at or above itself, bottom-up, then rows
// [0, split), each reading only rows at or below itself, top-down. The top
// rows may read a few rows of the lower part, [split, heldEnd): those are
// written aside and put in place last. Windows that start at the top have
// split 0; windows lower down read below themselves near the top of the
// frame and above themselves further down.
struct RowOrder {
  bool possible;
  int32_t split;
  int32_t heldEnd;
};

RowOrder OrderRows(const ZoomRowWriter& writer, int32_t height) {
  int32_t split = height;
  while (split > 0 && HighestRead(writer.plan(split - 1)) <= split - 1) --split;
  int32_t heldEnd = split;
  for (int32_t i = 0; i < split; ++i) {
    if (LowestRead(writer.plan(i)) < i) return {false, 0, 0};
    heldEnd = std::max(heldEnd, HighestRead(writer.plan(i)) + 1);
  }
  return {true, split, std::min(heldEnd, height)};
}

}  // namespace

Status ZoomYuy2AtLevel(const uint8_t* frame, uint8_t* target, int32_t width, int32_t height,
                       ZoomWindow window, SimdLevel level) {
  if (width <= 0 || height <= 0) return Status::kOk;
  const std::size_t rowBytes = 2 * static_cast<std::size_t>(width);
  if (IsIdentityZoom(width, window)) {
    if (target != frame) std::memcpy(target, frame, rowBytes * static_cast<std::size_t>(height));
    return Status::kOk;
  }

  ZoomRowWriter writer(width, height, window, level);
  HeapBuffer rowBuffer(rowBytes);
  if (!writer.ok() || !rowBuffer.ok()) return Status::kNoMemory;
  const bool inPlace = frame == target;
  // Into another frame any order will do: all of it is bottom-up.
  RowOrder order = inPlace ? OrderRows(writer, height) : RowOrder{true, 0, 0};
  HeapBuffer sourceCopy;
  if (!order.possible) {
    sourceCopy = HeapBuffer(rowBytes * static_cast<std::size_t>(height));
    if (!sourceCopy.ok()) return Status::kNoMemory;
    std::memcpy(sourceCopy.data(), frame, sourceCopy.size());
    order = {true, 0, 0};
  }
  const bool readsOwnOutput = inPlace && sourceCopy.data() == nullptr;
  const uint8_t* source = sourceCopy.ok() ? sourceCopy.data() : frame;
  HeapBuffer held(rowBytes * static_cast<std::size_t>(order.heldEnd - order.split));
  if (!held.ok()) return Status::kNoMemory;
  const auto outputRow = [&](int32_t i) {
    return i >= order.split && i < order.heldEnd
               ? held.data() + rowBytes * static_cast<std::size_t>(i - order.split)
               : target + rowBytes * static_cast<std::size_t>(i);
  };
  const auto sourceRow = [&](int32_t r) { return source + rowBytes * static_cast<std::size_t>(r); };

  // `previous` is the row written just before, or -1.
  const auto writeRow = [&](int32_t i, int32_t previous) {
    const RowPlan& plan = writer.plan(i);
    uint8_t* destination = outputRow(i);
    if (previous >= 0 && SameSources(plan, writer.plan(previous))) {
      std::memcpy(destination, outputRow(previous), rowBytes);
      return;
    }
    const bool readsItself = readsOwnOutput && destination == target + rowBytes * i &&
                             (plan.upper == i || plan.lower == i);
    uint8_t* out = readsItself ? rowBuffer.data() : destination;
    writer.WriteRow(i, sourceRow, out);
    if (readsItself) std::memcpy(destination, out, rowBytes);
  };
  const auto writeRun = [&](int32_t top, int32_t count) {
    uint8_t* outs[kMaxRowRun];
    for (int32_t r = 0; r < count; ++r) outs[r] = outputRow(top + r);
    writer.WriteRun(top, count, sourceRow, outs);
  };

  for (int32_t i = height - 1; i >= order.split;) {
    const int32_t count = writer.RunLength(i, -1, order.split - 1, readsOwnOutput);
    if (count > 1) {
      writeRun(i - count + 1, count);
    } else {
      writeRow(i, i + 1 < height ? i + 1 : -1);
    }
    i -= count;
  }
  for (int32_t i = 0; i < order.split;) {
    const int32_t count = writer.RunLength(i, 1, order.split, readsOwnOutput);
    if (count > 1) {
      writeRun(i, count);
    } else {
      writeRow(i, i - 1);
    }
    i += count;
  }
  if (order.heldEnd > order.split) {
    std::memcpy(target + rowBytes * order.split, held.data(), held.size());
  }
  return Status::kOk;
}

Status ZoomYuy2InPlaceAtLevel(uint8_t* frame, int32_t width, int32_t height, ZoomWindow window,
                              SimdLevel level) {
  return ZoomYuy2AtLevel(frame, frame, width, height, window, level);
}

}  // namespace jpegzoom
