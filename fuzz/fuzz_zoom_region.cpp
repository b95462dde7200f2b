// SPDX-License-Identifier: BSD-3-Clause
// ZoomJPEGRegion and ZoomYUY2Region over arbitrary requests: windows, ranges,
// frame targets, capacities, picture limits, and request and result structs
// shorter and longer than this version's, each in a block of exactly its size.
// Input: the argument header of fuzz_call.h, the region header below, then the
// payload (the JPEG, or the picture of the YUY2 frame).
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_call.h"

namespace {

using namespace jpegzoom::fuzzing;

// Turns one fuzz input into one region call and aborts when the outcome breaks a rule the checks
// spell out. The header bytes pick the arguments, the payload becomes the source, and a copy of
// that source is kept for comparison. Run writes the fields into raw request and result blocks and
// makes the call. The checks then go from the status to the result struct, the stream and the
// source, the later ones relying on the earlier. A call refused for lack of room is repeated once
// with the length it reported.
constexpr size_t kRegionHeaderBytes = 10;
// Set in the whole output block before the first call, so that a failed call that wrote there
// shows.
constexpr uint8_t kFill = 0xA5;

struct Region {
  bool yuy2;
  bool lengthOnly;  // outJpeg NULL, outCapacity 0
  int32_t range;
  int32_t target;
  int32_t left;
  int32_t top;
  size_t requestSize;
  bool laterFieldSet;  // a byte past this version's request is not 0
  size_t resultSize;
  int64_t pictureLimit;
};

// The first byte packs the flags: 0x2B gives yuy2 true, range 1, target 1 and lengthOnly true.
// Range and target keep all four values of their two bits.
Region ParseRegion(const uint8_t* h) {
  Region r{};
  r.yuy2 = (h[0] & 1) != 0;
  r.range = (h[0] >> 1) & 3;
  r.target = (h[0] >> 3) & 3;
  r.lengthOnly = (h[0] & 0x20) != 0;
  r.left = static_cast<int16_t>(ReadLittleEndian(h + 1, 2));
  r.top = static_cast<int16_t>(ReadLittleEndian(h + 3, 2));
  // A signed byte, so the struct runs from 128 bytes shorter to 127 longer than this version's.
  // The floor of 4 leaves room for the size that Run stores at the front.
  const int delta = static_cast<int8_t>(h[5]);
  r.requestSize =
      static_cast<size_t>(std::max<int>(4, static_cast<int>(sizeof(ZoomRequest)) + delta));
  r.laterFieldSet = (h[6] & 1) != 0;
  r.resultSize = static_cast<size_t>(
      std::max<int>(4, static_cast<int>(sizeof(ZoomResult)) + static_cast<int8_t>(h[7])));
  // The top bit selects a negative limit, taken as it is; otherwise steps of 16 pixels reach
  // further: 0x8005 gives -5, 0x0100 gives 4096.
  const uint32_t limit = ReadLittleEndian(h + 8, 2);
  r.pictureLimit = (limit & 0x8000) != 0 ? -static_cast<int64_t>(limit & 0x7FFF)
                                         : static_cast<int64_t>(limit) * 16;
  return r;
}

bool IsStatus(int32_t status) {
  return status >= ZOOM_STATUS_NO_MEMORY && status <= ZOOM_STATUS_PICTURE_LARGER;
}

// The caller must have checked length against the buffer first; the test for 4 keeps the marker
// reads from going below its start.
bool WholeStream(const uint8_t* out, int32_t length) {
  return length >= 4 && out[0] == 0xFF && out[1] == 0xD8 && out[length - 2] == 0xFF &&
         out[length - 1] == 0xD9;
}

// Buffers of exactly their size, so that any access beyond them is a finding.
struct Call {
  std::unique_ptr<uint8_t[]> source;
  size_t sourceBytes;
  std::unique_ptr<uint8_t[]> separate;
  std::unique_ptr<uint8_t[]> out;
  size_t outBytes;
  std::unique_ptr<uint8_t[]> request;
  std::unique_ptr<uint8_t[]> result;
};

// The order matters: the fill survives only past the copied fields, and the size goes in last
// because the copy brings the zero of fields.size with it. The 0xEE fill makes result bytes the
// library leaves unwritten visible. A second call reuses both blocks, so pointers into them stay
// valid.
int32_t Run(const Region& region, const ZoomRequest& fields, Call& call) {
  std::memset(call.request.get(), region.laterFieldSet ? 1 : 0, region.requestSize);
  std::memcpy(call.request.get(), &fields, std::min(region.requestSize, sizeof(ZoomRequest)));
  uint32_t size = static_cast<uint32_t>(region.requestSize);
  std::memcpy(call.request.get(), &size, sizeof size);
  std::memset(call.result.get(), 0xEE, region.resultSize);
  size = static_cast<uint32_t>(region.resultSize);
  std::memcpy(call.result.get(), &size, sizeof size);
  const auto* request = reinterpret_cast<const ZoomRequest*>(call.request.get());
  auto* result = reinterpret_cast<ZoomResult*>(call.result.get());
  return region.yuy2 ? ZoomYUY2Region(request, result) : ZoomJPEGRegion(request, result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCall args;
  if (!ParseFuzzCall(data, size, args) || args.payloadSize < kRegionHeaderBytes) return 0;
  const Region region = ParseRegion(args.payload);
  const uint8_t* payload = args.payload + kRegionHeaderBytes;
  const size_t payloadSize = args.payloadSize - kRegionHeaderBytes;

  Call call;
  const size_t frameBytes = 2 * static_cast<size_t>(args.width) * args.height;
  call.sourceBytes = region.yuy2 ? frameBytes : payloadSize;
  call.source.reset(new uint8_t[std::max<size_t>(call.sourceBytes, 1)]);
  // A short payload repeats until the frame is full; a JPEG is copied once, byte for byte.
  for (size_t i = 0; i < call.sourceBytes; ++i) {
    call.source[i] =
        region.yuy2 ? (payloadSize == 0 ? 0x80 : payload[i % payloadSize]) : payload[i];
  }
  const std::vector<uint8_t> sourceBefore(call.source.get(), call.source.get() + call.sourceBytes);
  call.separate.reset(new uint8_t[std::max<size_t>(frameBytes, 1)]);
  const int64_t capacity = region.lengthOnly ? 0 : args.capacity;
  // outCapacity may claim more than the block holds: with a bound of 3000 and a capacity of 3010,
  // only 3000 bytes exist. A negative or zero capacity still gets one byte.
  call.outBytes = static_cast<size_t>(std::max<int64_t>(1, std::min(capacity, args.bound)));
  call.out.reset(new uint8_t[call.outBytes]);
  std::memset(call.out.get(), kFill, call.outBytes);
  call.request.reset(new uint8_t[region.requestSize]);
  call.result.reset(new uint8_t[region.resultSize]);

  ZoomRequest fields;
  std::memset(&fields, 0, sizeof fields);
  if (region.yuy2) {
    fields.yuy2Data = call.source.get();
    fields.yuy2Size = static_cast<int64_t>(call.sourceBytes);
  } else {
    fields.jpegData = call.source.get();
    fields.jpegSize = static_cast<int32_t>(call.sourceBytes);
  }
  fields.width = args.width;
  fields.height = args.height;
  fields.left = region.left;
  fields.top = region.top;
  fields.cropWidth = args.cropWidth;
  fields.inputRange = region.range;
  fields.zoomedFrameTarget = region.target;
  fields.zoomedFrame = call.separate.get();
  fields.zoomedFrameCapacity = static_cast<int64_t>(frameBytes);
  fields.outJpeg = region.lengthOnly ? nullptr : call.out.get();
  fields.outCapacity = static_cast<int32_t>(capacity);
  fields.maxPicturePixels = region.pictureLimit;

  const int32_t status = Run(region, fields, call);
  if (!IsStatus(status)) std::abort();
  // The block is too short to read as a ZoomResult, so only the returned status counts, and this
  // one must win over any fault in the request.
  if (region.resultSize < sizeof(ZoomResult)) {
    if (status != ZOOM_STATUS_BAD_RESULT_SIZE) std::abort();
    return 0;
  }
  const auto* result = reinterpret_cast<const ZoomResult*>(call.result.get());
  if (result->status != status || result->size != region.resultSize) std::abort();
  for (size_t i = sizeof(ZoomResult); i < region.resultSize; ++i) {
    if (call.result[i] != 0) std::abort();
  }
  if (region.requestSize < sizeof(ZoomRequest) && status != ZOOM_STATUS_BAD_REQUEST_SIZE) {
    std::abort();
  }
  if (region.requestSize > sizeof(ZoomRequest) && region.laterFieldSet &&
      status != ZOOM_STATUS_UNKNOWN_FIELDS) {
    std::abort();
  }

  const bool sourceUntouched =
      std::equal(sourceBefore.begin(), sourceBefore.end(), call.source.get());
  if (status >= 0) {
    // The length is compared with both limits before WholeStream indexes by it. At capacity 0 no
    // success passes, as a whole stream has at least 4 bytes.
    if (result->jpegLength > capacity || result->jpegLength > args.bound ||
        !WholeStream(call.out.get(), result->jpegLength)) {
      std::abort();
    }
    if (!(region.yuy2 && region.target == ZOOM_FRAME_IN_PLACE) && !sourceUntouched) std::abort();
    return 0;
  }
  // A failure writes no stream and, short of memory, leaves the frame alone.
  const bool outUntouched = std::all_of(call.out.get(), call.out.get() + call.outBytes,
                                        [](uint8_t b) { return b == kFill; });
  if (!outUntouched || (status != ZOOM_STATUS_NO_MEMORY && !sourceUntouched)) std::abort();
  if (status != ZOOM_STATUS_OUTPUT_TOO_SMALL) return 0;

  // One retry with the length it asked for always succeeds, with that length.
  const int32_t needed = result->jpegLength;
  if (needed <= capacity || needed > args.bound) std::abort();
  call.outBytes = static_cast<size_t>(needed);
  call.out.reset(new uint8_t[call.outBytes]);
  // Run does not look at lengthOnly, so this buffer also serves a request that began without one.
  // The source is known to be unchanged here, so the same picture is encoded.
  fields.outJpeg = call.out.get();
  fields.outCapacity = needed;
  const int32_t retry = Run(region, fields, call);
  if (retry < 0 || result->jpegLength != needed || !WholeStream(call.out.get(), needed)) {
    std::abort();
  }
  return 0;
}
