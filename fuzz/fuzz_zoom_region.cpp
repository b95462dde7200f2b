// SPDX-License-Identifier: BSD-3-Clause
// ZoomJPEGRegion and ZoomYUY2Region over arbitrary requests: every field drawn
// over its whole type (the request and result sizes over 16 bits), buffers
// apart, absent or overlapping one another, each in a block of exactly its
// size. Input: the region header below, then the payload (the JPEG, or the
// picture of the YUY2 frame).
//
// Beyond crashes and the result's rules, three oracles: a corner window gives
// the plain export's bytes; a success with overlapping buffers gives the bytes
// of the same request on buffers apart; a refusal for the scan count or the
// picture size holds for the bytes as a reader counts them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "region_header.h"

namespace {

using jpegzoom::fuzzing::RegionHeader;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kFill = 0xA5;
// Servable frames larger than this are folded to sides below 512, so that a
// run stays quick; sizes the exports refuse are kept as drawn.
constexpr int64_t kLargestFrameBytes = int64_t{1} << 20;
constexpr int32_t kDefaultScanLimit = 100;
constexpr size_t kFirstRequestSize = offsetof(ZoomRequest, maxScans);

// Where the output and the separate frame lie.
enum class Place { kApart, kInSourceBlock, kNull };

struct Region {
  bool yuy2;
  bool corner;      // left = top = 0, full range, in place
  bool nullSource;  // jpegData or yuy2Data NULL
  Place out;        // kNull: outJpeg NULL
  Place separate;   // kInSourceBlock: zoomedFrame over the source
  int16_t offset;   // where an output in the source block starts, from the source
  uint16_t requestSize;
  uint8_t laterFill;  // the bytes past this version's request
  uint16_t resultSize;
  ZoomRequest fields;  // every field but the pointers, as drawn
};

Place PlaceOf(uint8_t bits) {
  switch (bits % 3) {
    case 1:
      return Place::kInSourceBlock;
    case 2:
      return Place::kNull;
    default:
      return Place::kApart;
  }
}

Region ParseRegion(const uint8_t* data) {
  const RegionHeader h = jpegzoom::fuzzing::ReadRegionHeader(data);
  Region r{};
  r.yuy2 = (h.flags & 1) != 0;
  r.corner = (h.flags & 2) != 0;
  r.nullSource = (h.flags & 4) != 0;
  r.out = PlaceOf(h.placement & 3);
  r.separate = PlaceOf((h.placement >> 2) & 3);
  r.offset = h.offset;
  r.requestSize = h.requestSize;
  r.laterFill = h.laterFill;
  r.resultSize = h.resultSize;
  r.fields = h.fields;
  ZoomRequest& f = r.fields;
  if (r.corner) {
    f.left = f.top = 0;
    f.inputRange = ZOOM_RANGE_FULL;
    f.zoomedFrameTarget = ZOOM_FRAME_IN_PLACE;
  }
  const int64_t bound = GetMaxJPEGSize(f.width, f.height);
  if (bound > 0 && 2 * int64_t{f.width} * f.height > kLargestFrameBytes) {
    f.width %= 512;
    f.height %= 512;
  }
  return r;
}

bool IsStatus(int32_t status) {
  return status >= ZOOM_STATUS_BAD_SCAN_LIMIT && status <= ZOOM_STATUS_PICTURE_LARGER;
}

// The caller must have checked length against the buffer first; the test for 4 keeps the marker
// reads from going below its start.
bool WholeStream(const uint8_t* out, int32_t length) {
  return length >= 4 && out[0] == 0xFF && out[1] == 0xD8 && out[length - 2] == 0xFF &&
         out[length - 1] == 0xD9;
}

// What a reader of the bytes finds, counted the plain way.
size_t CountPairs(const Bytes& bytes, uint8_t second) {
  size_t count = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) count += bytes[i] == 0xFF && bytes[i + 1] == second;
  return count;
}

// The buffers of one call. The source, the separate frame and the output each
// have a block of exactly their size, unless the output lies in the source's
// block: that block then has room for the output before and after the source.
struct Buffers {
  std::unique_ptr<uint8_t[]> sourceBlock;
  uint8_t* source = nullptr;
  size_t sourceBytes = 0;
  std::unique_ptr<uint8_t[]> separateBlock;
  uint8_t* separate = nullptr;
  std::unique_ptr<uint8_t[]> outBlock;
  uint8_t* out = nullptr;
  size_t outBytes = 0;
};

Buffers MakeBuffers(const Region& region, const Bytes& source, size_t frameBytes, size_t outBytes,
                    bool apart) {
  Buffers b;
  b.sourceBytes = source.size();
  b.outBytes = outBytes;
  const bool shared = !apart && region.out == Place::kInSourceBlock;
  const size_t block = shared ? outBytes + b.sourceBytes + outBytes : b.sourceBytes;
  b.sourceBlock.reset(new uint8_t[std::max<size_t>(block, 1)]);
  std::fill(b.sourceBlock.get(), b.sourceBlock.get() + block, kFill);
  b.source = b.sourceBlock.get() + (shared ? outBytes : 0);
  std::copy(source.begin(), source.end(), b.source);
  if (shared) {
    const int64_t from = std::clamp<int64_t>(region.offset, -static_cast<int64_t>(outBytes),
                                             static_cast<int64_t>(b.sourceBytes));
    b.out = b.source + from;
  } else {
    b.outBlock.reset(new uint8_t[outBytes]);
    std::fill(b.outBlock.get(), b.outBlock.get() + outBytes, kFill);
    b.out = b.outBlock.get();
  }
  b.separateBlock.reset(new uint8_t[std::max<size_t>(frameBytes, 1)]);
  b.separate =
      !apart && region.separate == Place::kInSourceBlock ? b.source : b.separateBlock.get();
  return b;
}

// The request for `buffers`: its fields, and the block of exactly
// requestSize bytes (at least its size field) that the call gets.
struct Request {
  ZoomRequest fields;
  std::unique_ptr<uint8_t[]> block;
};

Request MakeRequest(const Region& region, const Buffers& b, bool apart) {
  ZoomRequest fields = region.fields;
  uint8_t* source = region.nullSource ? nullptr : b.source;
  if (region.yuy2) {
    fields.yuy2Data = source;
  } else {
    fields.jpegData = source;
    if (fields.jpegSize >= 0) fields.jpegSize = static_cast<int32_t>(b.sourceBytes);
  }
  fields.outJpeg = !apart && region.out == Place::kNull ? nullptr : b.out;
  // The reference apart claims no more than its block, which then meets no
  // other buffer; a stream never needs more.
  if (apart) fields.outCapacity = std::min(fields.outCapacity, static_cast<int32_t>(b.outBytes));
  fields.zoomedFrame = !apart && region.separate == Place::kNull ? nullptr : b.separate;
  const size_t bytes = std::max<size_t>(region.requestSize, sizeof(uint32_t));
  std::unique_ptr<uint8_t[]> request(new uint8_t[bytes]);
  std::memset(request.get(), region.laterFill, bytes);
  std::memcpy(request.get(), &fields, std::min(bytes, sizeof(ZoomRequest)));
  const uint32_t size = region.requestSize;
  std::memcpy(request.get(), &size, sizeof size);
  return {fields, std::move(request)};
}

struct Run {
  int32_t status;
  ZoomResult result;
  Bytes stream;  // on success
  Bytes source;  // afterwards
  // The outCapacity bytes the request claims at outJpeg (which may reach past
  // the output's block) meet the YUY2 frame: ZoomYUY2Region refuses them.
  bool claimedOutputMeetsFrame;
};

bool Meet(const uint8_t* a, int64_t aBytes, const uint8_t* b, int64_t bBytes) {
  if (a == nullptr || b == nullptr || aBytes <= 0 || bBytes <= 0) return false;
  const auto at = [](const uint8_t* p) { return reinterpret_cast<std::uintptr_t>(p); };
  return at(a) <= at(b) ? at(b) - at(a) < static_cast<uint64_t>(aBytes)
                        : at(a) - at(b) < static_cast<uint64_t>(bBytes);
}

Run Call(const Region& region, const Bytes& source, size_t frameBytes, size_t outBytes,
         bool apart) {
  Buffers b = MakeBuffers(region, source, frameBytes, outBytes, apart);
  const Request request = MakeRequest(region, b, apart);
  const size_t resultBytes = std::max<size_t>(region.resultSize, sizeof(uint32_t));
  std::unique_ptr<uint8_t[]> result(new uint8_t[resultBytes]);
  std::memset(result.get(), 0xEE, resultBytes);
  const uint32_t size = region.resultSize;
  std::memcpy(result.get(), &size, sizeof size);
  const auto* r = reinterpret_cast<const ZoomRequest*>(request.block.get());
  auto* res = reinterpret_cast<ZoomResult*>(result.get());
  Run run{};
  run.status = region.yuy2 ? ZoomYUY2Region(r, res) : ZoomJPEGRegion(r, res);
  if (!IsStatus(run.status)) std::abort();
  if (region.resultSize < sizeof(ZoomResult)) {
    if (run.status != ZOOM_STATUS_BAD_RESULT_SIZE) std::abort();
    return run;
  }
  std::memcpy(&run.result, res, sizeof run.result);
  if (run.result.status != run.status || run.result.size != region.resultSize) std::abort();
  for (size_t i = sizeof(ZoomResult); i < resultBytes; ++i) {
    if (result[i] != 0) std::abort();
  }
  const ZoomRequest& sent = request.fields;
  if (run.status >= 0) {
    const int32_t length = run.result.jpegLength;
    if (length > sent.outCapacity || !WholeStream(sent.outJpeg, length)) std::abort();
    run.stream.assign(sent.outJpeg, sent.outJpeg + length);
  } else {
    // A failure writes no stream: the output's bytes outside the source keep
    // their fill.
    for (size_t i = 0; sent.outJpeg != nullptr && i < outBytes; ++i) {
      const uint8_t* p = sent.outJpeg + i;
      const bool inSource = p >= b.source && p < b.source + b.sourceBytes;
      if (!inSource && *p != kFill) std::abort();
    }
  }
  run.source.assign(b.source, b.source + b.sourceBytes);
  run.claimedOutputMeetsFrame = region.yuy2 && Meet(sent.outJpeg, sent.outCapacity, sent.yuy2Data,
                                                    static_cast<int64_t>(b.sourceBytes));
  return run;
}

// ZoomRequest as the library reads the caller's bytes: fields past the
// caller's size are 0.
ZoomRequest AsRead(const Region& region) {
  ZoomRequest read{};
  std::memcpy(&read, &region.fields, std::min<size_t>(region.requestSize, sizeof read));
  return read;
}

// The plain export's stream for a corner window.
Bytes PlainStream(const Region& region, const Bytes& source) {
  const ZoomRequest& f = region.fields;
  Bytes out(static_cast<size_t>(GetMaxJPEGSize(f.width, f.height)));
  Bytes frame = source;
  const int32_t length =
      region.yuy2 ? ZoomYUY2(frame.data(), f.cropWidth, 0, out.data(), f.width, f.height)
                  : ZoomJPEG(frame.data(), f.cropWidth, 0, static_cast<int32_t>(frame.size()),
                             out.data(), f.width, f.height);
  out.resize(static_cast<size_t>(length));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < jpegzoom::fuzzing::kRegionHeaderBytes) return 0;
  const Region region = ParseRegion(data);
  const Bytes payload(data + jpegzoom::fuzzing::kRegionHeaderBytes, data + size);
  const ZoomRequest& f = region.fields;
  const int64_t bound = GetMaxJPEGSize(f.width, f.height);
  const size_t frameBytes = bound > 0 ? 2 * static_cast<size_t>(f.width) * f.height : 0;
  Bytes source = payload;
  if (region.yuy2) {
    source.resize(frameBytes);
    for (size_t i = 0; i < frameBytes; ++i) {
      source[i] = payload.empty() ? 0x80 : payload[i % payload.size()];
    }
  }
  // The output's block holds what the call may write: the capacity, but no
  // more than any stream needs.
  const size_t outBytes =
      static_cast<size_t>(std::max<int64_t>(1, std::min<int64_t>(f.outCapacity, bound)));

  const Run run = Call(region, source, frameBytes, outBytes, false);
  if (region.resultSize < sizeof(ZoomResult)) return 0;
  const ZoomRequest read = AsRead(region);
  if (region.requestSize < kFirstRequestSize && run.status != ZOOM_STATUS_BAD_REQUEST_SIZE) {
    std::abort();
  }
  if (region.requestSize > sizeof(ZoomRequest) && region.laterFill != 0 &&
      run.status != ZOOM_STATUS_UNKNOWN_FIELDS) {
    std::abort();
  }
  const bool overlapping =
      region.out == Place::kInSourceBlock || region.separate == Place::kInSourceBlock;
  const bool inPlace = region.yuy2 && read.zoomedFrameTarget == ZOOM_FRAME_IN_PLACE;
  if (run.status >= 0 && run.claimedOutputMeetsFrame) std::abort();
  if (run.status < 0) {
    // Short of memory only, the frame in place may hold the zoom already.
    if (run.source != source && !(inPlace && run.status == ZOOM_STATUS_NO_MEMORY)) std::abort();
  } else if (!inPlace && !overlapping && run.source != source) {
    std::abort();
  }

  if (!region.yuy2) {
    // The scans and the frame header as a reader counts them.
    const size_t scans = CountPairs(payload, 0xDA);
    const size_t limit = read.maxScans > 0 ? static_cast<size_t>(read.maxScans)
                                           : static_cast<size_t>(kDefaultScanLimit);
    if (run.status == ZOOM_STATUS_TOO_MANY_SCANS && scans <= limit) std::abort();
    if (run.status >= 0 && read.jpegSize >= 0 && scans > limit) std::abort();
    if (run.status == ZOOM_STATUS_PICTURE_TOO_LARGE && CountPairs(payload, 0xD8) == 0) {
      std::abort();
    }
  }
  if (run.status < 0) {
    if (run.status != ZOOM_STATUS_OUTPUT_TOO_SMALL || overlapping) return 0;
    // One retry with the length it asked for always succeeds, with that length.
    const int32_t needed = run.result.jpegLength;
    if (needed <= read.outCapacity || needed > bound) std::abort();
    Region retry = region;
    retry.out = Place::kApart;
    retry.fields.outCapacity = needed;
    const Run second = Call(retry, source, frameBytes, static_cast<size_t>(needed), false);
    if (second.status < 0 || second.result.jpegLength != needed) std::abort();
    return 0;
  }
  if (overlapping) {
    // Served over shared memory only where the bytes come out the same.
    const Run apart = Call(region, source, frameBytes, outBytes, true);
    if (apart.status != run.status || apart.stream != run.stream) std::abort();
    if (inPlace && apart.source != run.source) std::abort();
  }
  if (region.corner && read.zoomedFrameTarget == ZOOM_FRAME_IN_PLACE &&
      PlainStream(region, source) != run.stream) {
    std::abort();
  }
  return 0;
}
