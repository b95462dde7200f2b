// SPDX-License-Identifier: BSD-3-Clause
// The tool's input as a pipe hands it over: InputStream on a pipe that gets
// the stream in pieces of random sizes, each only once the last was read, so
// that a read returns one piece at most (one byte included). After the
// format guess's peek, either JpegFrameReader, held to SplitJpegStream on the
// whole buffer (a frame longer than the cap ends the read with the error for
// that frame), or (flag bit 0) the raw reads of YUY2 frames of a random size,
// held to the stream itself.
// Input: the piece header of piece_sizes.h, then the stream.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "input_stream.h"
#include "jpeg_frame_reader.h"
#include "piece_sizes.h"
#include "stream_split_reference.h"
#include "tool_error.h"

namespace {

using namespace jpegzoom;
using fuzzing::PieceSizes;
using testing::Bytes;

// Writes the stream into the pipe a piece at a time, each once the pipe is
// empty (so no write blocks: a piece is at most the pipe's 64 KiB), until
// all is written or it is told to stop; then closes the pipe.
class PieceWriter {
 public:
  PieceWriter(int descriptor, const Bytes& stream, PieceSizes pieces)
      : thread_([this, descriptor, &stream, pieces]() mutable { Run(descriptor, stream, pieces); }) {}
  ~PieceWriter() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run(int descriptor, const Bytes& stream, PieceSizes& pieces) {
    for (size_t at = 0; at < stream.size() && !stop_;) {
      int unread = 0;
      if (ioctl(descriptor, FIONREAD, &unread) != 0) break;
      if (unread > 0) {
        std::this_thread::yield();
        continue;
      }
      const size_t piece = std::min(pieces.Next(), stream.size() - at);
      if (write(descriptor, stream.data() + at, piece) != static_cast<ssize_t>(piece)) break;
      at += piece;
    }
    close(descriptor);
  }

  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void CheckFrames(cli::InputStream& input, const Bytes& stream, uint64_t cap) {
  uint64_t expectedSkipped = 0;
  const std::vector<testing::Popped> expected = testing::ExpectedPops(stream, cap, &expectedSkipped);
  cli::JpegFrameReader reader([&input](uint8_t* into, size_t bytes) { return input.ReadSome(into, bytes); },
                              "fuzz", cap);
  size_t next = 0;
  try {
    cli::JpegFrame frame;
    while (const std::optional<std::span<const uint8_t>> bytes = reader.Next(frame)) {
      if (next >= expected.size() || expected[next].tooLong || frame != expected[next].info ||
          !std::equal(bytes->begin(), bytes->end(), expected[next].bytes.begin(), expected[next].bytes.end())) {
        std::abort();
      }
      ++next;
    }
  } catch (const cli::ToolError& error) {
    const std::string frame = "frame " + std::to_string(next + 1) + " (from byte ";
    if (next >= expected.size() || !expected[next].tooLong || error.code != cli::kExitBadInput ||
        error.message.find(frame + std::to_string(expected[next].info.offset) + ")") == std::string::npos) {
      std::abort();
    }
    return;
  }
  if (next != expected.size() || reader.skipped() != expectedSkipped || input.consumed() != stream.size()) {
    std::abort();
  }
}

void CheckRawReads(cli::InputStream& input, const Bytes& stream, PieceSizes& pieces) {
  Bytes frame(pieces.Next());
  Bytes read;
  for (;;) {
    const size_t got = input.ReadFull(frame.data(), frame.size());
    read.insert(read.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(got));
    if (got < frame.size()) break;
  }
  if (read != stream || input.consumed() != stream.size() || input.ReadSome(frame.data(), frame.size()) != 0) {
    std::abort();
  }
}

}  // namespace

// The pipe's reader may stop early: its writer wants EPIPE, not the signal.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::signal(SIGPIPE, SIG_IGN);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PieceSizes pieces;
  if (!fuzzing::ParsePieceSizes(data, size, pieces)) return 0;
  const Bytes stream(data + fuzzing::kPieceHeaderBytes, data + size);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) std::abort();
  cli::InputStream input("/proc/self/fd/" + std::to_string(ends[0]));
  close(ends[0]);
  const PieceWriter writer(ends[1], stream, pieces);  // stopped before the input closes
  const bool startsWithSoi = stream.size() >= 2 && stream[0] == 0xFF && stream[1] == 0xD8;
  if (input.StartsWithSoi() != startsWithSoi) std::abort();
  if ((pieces.flags & 1) != 0) {
    CheckRawReads(input, stream, pieces);
  } else {
    CheckFrames(input, stream, pieces.cap);
  }
  return 0;
}
