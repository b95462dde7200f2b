// SPDX-License-Identifier: BSD-3-Clause
#include "reference_cases.h"

#include <algorithm>
#include <array>

#include "reference_io.h"
#include "zoom_api.h"

namespace jpegzoom::dll_test {

namespace {

// Defines the ZoomYUY2 cases, makes their input frames from a seed, runs them, and stores or reads
// what they give. The case table is not written to the file: both builds compile it in, and the
// reader walks it in the same order to know how large each frame is. Changing, adding or
// reordering a case therefore calls for a new reference file.
std::size_t FrameBytes(const ReferenceCase& c) {
  return 2 * static_cast<std::size_t>(c.width) * c.height;
}

}  // namespace

// The span points into a static array, so it stays valid after the return.
std::span<const ReferenceCase> ReferenceCases() {
  // Sizes from a single block to HD; crop widths that leave the identity, the
  // single pixel and weights of every kind of fraction.
  static constexpr std::array<ReferenceCase, 12> kCases = {{
      {8, 8, 0, 1},
      {8, 8, 5, 2},
      {16, 16, 9, 3},
      {64, 48, 33, 4},
      {176, 144, 100, 5},
      {320, 240, 319, 6},
      {320, 240, 320, 7},
      {352, 288, 1, 8},
      {640, 480, 427, 9},
      {720, 576, 361, 10},
      {1280, 720, 853, 11},
      {1920, 1080, 1279, 12},
  }};
  return kCases;
}

Bytes RandomFrame(int32_t width, int32_t height, uint32_t seed) {
  Bytes frame(2 * static_cast<std::size_t>(width) * height);
  for (auto& b : frame) {
    // Unsigned arithmetic wraps at 32 bits on both builds, so a seed gives the same bytes
    // everywhere. Seed 1 becomes 1015568748, whose top byte, 60, is the first byte of the frame.
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return frame;
}

// The frame is zoomed in place, so the outcome holds both the changed frame and the stream.
ZoomOutcome RunReferenceCase(const ReferenceCase& c) {
  ZoomOutcome outcome{RandomFrame(c.width, c.height, c.seed),
                      Bytes(static_cast<std::size_t>(GetMaxJPEGSize(c.width, c.height)))};
  const int32_t length = ZoomYUY2(outcome.frame.data(), c.cropWidth, c.height,
                                  outcome.stream.data(), c.width, c.height);
  // A negative status becomes an empty stream instead of a huge size.
  outcome.stream.resize(static_cast<std::size_t>(std::max(length, 0)));
  return outcome;
}

void AppendOutcome(const ZoomOutcome& outcome, Bytes& file) {
  AppendBlock(outcome.stream, file);
  // No length goes before the frame, since the case's width and height give it: 8 x 8 takes 128
  // bytes.
  file.insert(file.end(), outcome.frame.begin(), outcome.frame.end());
}

bool ReadOutcome(const Bytes& file, const ReferenceCase& c, std::size_t& offset,
                 ZoomOutcome& outcome) {
  ReferenceReader reader(file, offset);
  outcome.stream = reader.NextBlock();
  outcome.frame = reader.NextBytes(FrameBytes(c));
  return reader.ok();
}

}  // namespace jpegzoom::dll_test
