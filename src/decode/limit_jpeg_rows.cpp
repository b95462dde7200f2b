// SPDX-License-Identifier: BSD-3-Clause
#include "decode/limit_jpeg_rows.h"

#include <climits>
#include <cstring>

#include "decode/jpeg_markers.h"
#include "support/jpeg_syntax.h"

namespace jpegzoom {
namespace {

using namespace jpeg_syntax;

// The segments the decoder reads before a scan that can sit in a stream
// decoded in part; every other one (other frame types, JPEG-LS, a second
// image, markers without a segment) leaves the stream to a whole decode.
bool IsTableOrInfoSegment(uint8_t marker) {
  return IsApplicationSegment(marker) || marker == kComment ||
         marker == kQuantisationTables || marker == kHuffmanTables || marker == kRestartInterval;
}

// After the scan header the decoder's search resumes wherever the scan
// stopped, which depends on how many rows it decoded. The rows decoded in
// part are those of a whole decode only if, wherever the search resumes, it
// meets nothing but restart markers (ignored) and end-of-image markers (or the
// end of the data, taken as one): both then give out the picture.
bool ScanIsFollowedByNoMarkers(const uint8_t* jpeg, int32_t scanHeader, int32_t size) {
  for (int32_t at = FindMarkerLikePair(jpeg, scanHeader, size, size); at >= 0;
       at = FindMarkerLikePair(jpeg, at + 1, size, size)) {
    const uint8_t marker = jpeg[at + 1];
    if (!IsRestart(marker) && marker != kEoi) return false;
  }
  return true;
}

// The decoder's frame header checks that depend on the height: its picture
// size limit, and its rule that a sequential frame holds at least two bits
// per 8 x 8 block of the packet. A frame that fails them with its own height
// gives no picture, and must not be made to pass with a smaller one.
bool DecoderAcceptsFrameSize(int32_t width, int32_t height, int32_t packetSize) {
  if (width <= 0 || height <= 0) return false;
  if (static_cast<int64_t>(width + 128) * (height + 128) >= INT_MAX / 8) return false;
  const int64_t blocks = static_cast<int64_t>((width + 7) / 8) * ((height + 7) / 8);
  return blocks <= 4 * static_cast<int64_t>(packetSize);
}

// What the frame header says, once it passes the checks.
struct Frame {
  int32_t heightAt = -1;  // offset of the height field; -1 before the header
  int32_t height = 0;
  int32_t components = 0;
  int32_t mcuRows = 0;  // picture rows per MCU row
};

// A frame header the rewrite can trust: 8-bit samples, the given width, and
// either one component or YCbCr sampled (2 x 2 or 2 x 1), 1 x 1, 1 x 1 with
// component identifiers that do not mark RGB.
bool ReadFrame(const uint8_t* payload, int32_t length, int32_t offset, int32_t width,
               Frame& frame) {
  if (length < frame_header::kComponentsAt) return false;
  const int32_t components = payload[frame_header::kComponentCountAt];
  if (length != frame_header::kComponentsAt + frame_header::kBytesPerComponent * components ||
      payload[frame_header::kPrecisionAt] != 8) {
    return false;
  }
  if (frame_header::Width(payload) != width) return false;
  frame.heightAt = offset + frame_header::kHeightAt;
  frame.height = frame_header::Height(payload);
  frame.components = components;
  if (components == 1) {
    frame.mcuRows = 8;  // a one-component scan codes single blocks
    return true;
  }
  if (components != 3) return false;
  const uint8_t* c = payload + frame_header::kComponentsAt;
  if (c[0] == 'R' && c[3] == 'G' && c[6] == 'B') return false;
  const bool chromaOnce = c[4] == 0x11 && c[7] == 0x11;
  if (!chromaOnce || (c[1] != 0x22 && c[1] != 0x21)) return false;
  frame.mcuRows = 8 * (c[1] & 0x0F);
  return true;
}

}  // namespace

bool LimitJpegToRows(uint8_t* jpeg, int32_t size, int32_t width, int32_t rows) {
  if (size < 4 || jpeg[0] != 0xFF || jpeg[1] != kSoi) return false;
  Frame frame;
  int32_t at = kMarkerBytes;
  while (at + 4 <= size) {
    if (jpeg[at] != 0xFF) return false;
    at = static_cast<int32_t>(SkipFillBytes(jpeg + at, jpeg + size - 1) - jpeg);
    if (at + 4 > size) return false;
    const uint8_t marker = jpeg[at + 1];
    const int32_t length = BigEndian16(jpeg + at + kMarkerBytes);
    if (length < kLengthFieldBytes || length > size - at - kMarkerBytes) return false;
    const uint8_t* payload = jpeg + at + kMarkerBytes + kLengthFieldBytes;
    const int32_t payloadLength = length - kLengthFieldBytes;
    if (marker == kSos) {
      // One scan of every component codes the picture top to bottom, so
      // the first MCU rows decode alike however many rows follow them.
      if (frame.heightAt < 0 || payloadLength < 1 || payload[0] != frame.components) return false;
      const int32_t limited = (rows + frame.mcuRows - 1) / frame.mcuRows * frame.mcuRows;
      // The rewritten height must not look like a marker either.
      if (rows < 1 || limited >= frame.height || (limited >> 8) == 0xFF ||
          !DecoderAcceptsFrameSize(width, frame.height, size) ||
          !ScanIsFollowedByNoMarkers(jpeg, at + kMarkerBytes, size)) {
        return false;
      }
      jpeg[frame.heightAt] = static_cast<uint8_t>(limited >> 8);
      jpeg[frame.heightAt + 1] = static_cast<uint8_t>(limited);
      return true;
    }
    // The decoder must meet the segments as they are walked here: no marker
    // may hide inside one, where a parser that stops short of the segment's
    // end would find it. A parser that reads past the end can only skip
    // segments, and with the frame header skipped no picture comes out of
    // either decode.
    if (FindMarkerLikePair(jpeg, at + kMarkerBytes, at + kMarkerBytes + length, size) >= 0) return false;
    if (marker == kBaselineFrame || marker == kExtendedFrame) {
      if (frame.heightAt >= 0 ||
          !ReadFrame(payload, payloadLength, at + kMarkerBytes + kLengthFieldBytes, width, frame)) {
        return false;
      }
    } else if (!IsTableOrInfoSegment(marker)) {
      return false;
    } else if (marker == kAdobeSegment) {
      // Its colour transform can make a three-component picture RGB.
      if (payloadLength >= 5 && std::memcmp(payload, "Adobe", 5) == 0) return false;
    }
    at += kMarkerBytes + length;
  }
  return false;
}

}  // namespace jpegzoom
