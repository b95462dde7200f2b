// SPDX-License-Identifier: BSD-3-Clause
// JpegStreamSplitter fed the stream in pieces of random sizes, with a cap or
// none, against SplitJpegStream on the whole buffer: the same frames, each
// whole or reported too long, and the same bytes skipped.
// Input: the piece header of piece_sizes.h, then the stream.
#include <cstdlib>

#include "piece_sizes.h"
#include "stream_split_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace jpegzoom::testing;
  jpegzoom::fuzzing::PieceSizes pieces;
  if (!jpegzoom::fuzzing::ParsePieceSizes(data, size, pieces)) return 0;
  const Bytes stream(data + jpegzoom::fuzzing::kPieceHeaderBytes, data + size);
  uint64_t skipped = 0, expectedSkipped = 0;
  const std::vector<Popped> popped = PushInPieces(stream, [&pieces] { return pieces.Next(); }, pieces.cap, &skipped);
  if (Comparable(popped) != ExpectedPops(stream, pieces.cap, &expectedSkipped)) std::abort();
  if (skipped != expectedSkipped) std::abort();
  return 0;
}
