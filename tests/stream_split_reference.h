// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_STREAM_SPLIT_REFERENCE_H
#define JPEGZOOM_TESTS_STREAM_SPLIT_REFERENCE_H

// The push splitter held to SplitJpegStream, for the tests and the fuzzers.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "jpeg_stream.h"
#include "jpeg_stream_splitter.h"

namespace jpegzoom::testing {

using Bytes = std::vector<uint8_t>;
using stream::JpegFrame;
using stream::JpegStreamSplitter;

// What JpegStreamSplitter pops, its bytes copied.
struct Popped {
  JpegFrame info;
  Bytes bytes;
  bool tooLong = false;
  bool operator==(const Popped&) const = default;
};

// What the push splitter pops from `data` pushed in pieces of the sizes
// `pieceSize` draws, popping after every piece and after the end.
inline std::vector<Popped> PushInPieces(const Bytes& data, const std::function<size_t()>& pieceSize,
                                        uint64_t cap = UINT64_MAX, uint64_t* skipped = nullptr) {
  JpegStreamSplitter splitter(cap);
  std::vector<Popped> popped;
  auto popAll = [&] {
    while (const std::optional<JpegStreamSplitter::Frame> frame = splitter.Pop()) {
      popped.push_back({frame->info, Bytes(frame->bytes.begin(), frame->bytes.end()), frame->tooLong});
    }
  };
  for (size_t at = 0; at < data.size();) {
    const size_t piece = std::min(pieceSize(), data.size() - at);
    splitter.Push(std::span<const uint8_t>(data).subspan(at, piece));
    at += piece;
    popAll();
  }
  splitter.Finish();
  popAll();
  if (skipped != nullptr) *skipped = splitter.skipped();
  return popped;
}

// What the push splitter must pop: SplitJpegStream's frames from the first
// SOI on, those longer than `cap` reported by their offset alone; `skipped`
// gets every other byte.
inline std::vector<Popped> ExpectedPops(const Bytes& data, uint64_t cap, uint64_t* skipped = nullptr) {
  const size_t firstSoi = stream::FindSoi(data, 0);
  std::vector<Popped> expected;
  uint64_t inFrames = 0;
  for (JpegFrame frame : stream::SplitJpegStream(std::span<const uint8_t>(data).subspan(firstSoi))) {
    frame.offset += firstSoi;
    inFrames += frame.length;
    if (frame.length > cap) {
      expected.push_back({{.offset = frame.offset}, {}, true});
    } else {
      const auto begin = data.begin() + static_cast<std::ptrdiff_t>(frame.offset);
      expected.push_back({frame, Bytes(begin, begin + static_cast<std::ptrdiff_t>(frame.length)), false});
    }
  }
  if (skipped != nullptr) *skipped = data.size() - inFrames;
  return expected;
}

// `popped` as ExpectedPops lists it: a frame reported too long, without its
// length and bytes, by its offset alone, since how far its walk had come
// depends on the pieces. One that kept a length or bytes stays as it is, to
// show.
inline std::vector<Popped> Comparable(std::vector<Popped> popped) {
  for (Popped& frame : popped) {
    if (frame.tooLong && frame.info.length == 0 && frame.bytes.empty()) frame.info = {.offset = frame.info.offset};
  }
  return popped;
}

}  // namespace jpegzoom::testing

#endif
