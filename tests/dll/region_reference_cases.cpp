// SPDX-License-Identifier: BSD-3-Clause
#include "region_reference_cases.h"

#include <array>

#include "reference_io.h"

namespace jpegzoom::dll_test {

namespace {

// Bytes a call must leave alone show as this.
constexpr uint8_t kUntouched = 0xA5;

// Makes one call with fresh output buffers and records what it left. The frame comes by reference
// because the YUY2 export may zoom it in place, so a retry starts from whatever the first call
// left there. outCapacity must already be 0 or more: a -1 would become a huge size in the cast.
RegionCall Call(const RegionCase& c, Bytes& frame, int32_t outCapacity) {
  RegionCall call;
  call.output.assign(static_cast<std::size_t>(outCapacity), kUntouched);
  if (c.zoomedFrameTarget == ZOOM_FRAME_SEPARATE) {
    // YUY2 takes 2 bytes per pixel. Widening the width first keeps the whole product in size_t.
    call.zoomedFrame.assign(2 * static_cast<std::size_t>(c.width) * c.height, kUntouched);
  }
  // Zeroing the request leaves the pointer and size of the input not used by this entry at null
  // and 0.
  ZoomRequest request{};
  request.size = sizeof request;
  if (c.entry == RegionExport::kJpeg) {
    request.jpegData = c.input.data();
    request.jpegSize = static_cast<int32_t>(c.input.size());
  } else {
    // The working copy is handed over, not c.input, so that the case can still be written to the
    // reference file with its original frame.
    request.yuy2Data = frame.data();
    request.yuy2Size = static_cast<int64_t>(frame.size());
  }
  request.width = c.width;
  request.height = c.height;
  request.left = c.left;
  request.top = c.top;
  request.cropWidth = c.cropWidth;
  request.inputRange = c.inputRange;
  request.zoomedFrameTarget = c.zoomedFrameTarget;
  // data() of an empty vector may or may not be null, depending on the standard library. An
  // explicit null gives the native and the Windows build the same request; outJpeg below is
  // treated alike when the capacity is 0.
  request.zoomedFrame = call.zoomedFrame.empty() ? nullptr : call.zoomedFrame.data();
  request.zoomedFrameCapacity = static_cast<int64_t>(call.zoomedFrame.size());
  request.outJpeg = call.output.empty() ? nullptr : call.output.data();
  request.outCapacity = outCapacity;
  request.maxPicturePixels = c.maxPicturePixels;
  request.maxScans = c.maxScans;
  call.result.size = sizeof call.result;
  call.returned = c.entry == RegionExport::kJpeg ? ZoomJPEGRegion(&request, &call.result)
                                                 : ZoomYUY2Region(&request, &call.result);
  // Success cuts off the filler after the stream. After a failure the whole buffer stays, so that
  // a stray write into it shows up in the comparison.
  if (call.returned >= 0) call.output.resize(static_cast<std::size_t>(call.result.jpegLength));
  // Copied, not moved, because the retry still needs the frame.
  if (c.entry == RegionExport::kYuy2) call.frame = frame;
  return call;
}

}  // namespace

// The frame is copied once, outside Call, so that both calls work on the same buffer.
RegionOutcome RunRegionCase(const RegionCase& c) {
  Bytes frame = c.entry == RegionExport::kYuy2 ? c.input : Bytes();
  // A capacity of 0 is a real request, as in Jpeg420/LengthOnly, and must not fall back to the
  // bound.
  const int32_t capacity =
      c.outCapacity >= 0 ? c.outCapacity : static_cast<int32_t>(GetMaxJPEGSize(c.width, c.height));
  RegionOutcome outcome{Call(c, frame, capacity)};
  // The retry gets exactly the length reported, with no slack. With a capacity of 300 in
  // Yuy2/OutputTooSmallInPlace, the first record keeps 300 bytes of output and the second is made
  // with jpegLength bytes. There is no third call, whatever the retry returns.
  if (outcome[0].returned == ZOOM_STATUS_OUTPUT_TOO_SMALL) {
    outcome.push_back(Call(c, frame, outcome[0].result.jpegLength));
  }
  return outcome;
}

std::span<const ResultField> ResultFields() {
  // Static, so that the span stays valid after the return. The writer, the reader and the test all
  // walk this table, so a change of its order or entries changes the file format, and reference
  // files must be written anew.
  static constexpr std::array<ResultField, 8> kFields = {{
      {"status", &ZoomResult::status},
      {"jpegLength", &ZoomResult::jpegLength},
      {"pictureWidth", &ZoomResult::pictureWidth},
      {"pictureHeight", &ZoomResult::pictureHeight},
      {"pictureLayout", &ZoomResult::pictureLayout},
      {"windowLeft", &ZoomResult::windowLeft},
      {"windowTop", &ZoomResult::windowTop},
      {"windowWidth", &ZoomResult::windowWidth},
  }};
  return kFields;
}

// Both vectors run in parallel: outcomes needs an entry for each case.
void AppendRegionSection(const std::vector<RegionCase>& cases,
                         const std::vector<RegionOutcome>& outcomes, Bytes& file) {
  Append32(static_cast<uint32_t>(cases.size()), file);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const RegionCase& c = cases[i];
    AppendString(c.name, file);
    // The reader takes these ten integers in this same order, the entry first and the other nine
    // in its loop. Negative values survive the casts: an outCapacity of -1 is stored as 0xFFFFFFFF
    // and read back as -1.
    for (const int32_t field : {static_cast<int32_t>(c.entry), c.width, c.height, c.left, c.top,
                                c.cropWidth, c.inputRange, c.zoomedFrameTarget, c.outCapacity,
                                c.maxScans}) {
      Append32(static_cast<uint32_t>(field), file);
    }
    // Takes 8 bytes, since one case sets this limit to INT64_MAX.
    Append64(static_cast<uint64_t>(c.maxPicturePixels), file);
    AppendBlock(c.input, file);
    Append32(static_cast<uint32_t>(outcomes[i].size()), file);
    for (const RegionCall& call : outcomes[i]) {
      Append32(static_cast<uint32_t>(call.returned), file);
      for (const ResultField& f : ResultFields()) {
        Append32(static_cast<uint32_t>(call.result.*f.member), file);
      }
      // Empty buffers are written too, as a length of 0, so the reader takes three blocks per call
      // whatever the entry or target.
      for (const Bytes* buffer : {&call.output, &call.frame, &call.zoomedFrame}) {
        AppendBlock(*buffer, file);
      }
    }
  }
}

// Appends to both vectors and moves offset along through the reader. On false they may hold a
// partly read case, so the caller must discard them.
bool ReadRegionSection(const Bytes& file, std::size_t& offset, std::vector<RegionCase>& cases,
                       std::vector<RegionOutcome>& outcomes) {
  ReferenceReader reader(file, offset);
  const uint32_t count = reader.Next32();
  // Testing ok() each round keeps a damaged count from driving the loop on after the data has run
  // out.
  for (uint32_t i = 0; i < count && reader.ok(); ++i) {
    RegionCase c;
    c.name = reader.NextString();
    c.entry = static_cast<RegionExport>(reader.NextInt());
    for (int32_t* field : {&c.width, &c.height, &c.left, &c.top, &c.cropWidth, &c.inputRange,
                           &c.zoomedFrameTarget, &c.outCapacity, &c.maxScans}) {
      *field = reader.NextInt();
    }
    c.maxPicturePixels = static_cast<int64_t>(reader.Next64());
    c.input = reader.NextBlock();
    // A call and at most one retry.
    const uint32_t calls = reader.Next32();
    // Checked before the count sizes the vector, so a damaged value cannot ask for a vast
    // allocation.
    if (calls < 1 || calls > 2) return false;
    RegionOutcome outcome(calls);
    for (RegionCall& call : outcome) {
      call.returned = reader.NextInt();
      // The size is not stored in the file; it is set here as Call sets it.
      call.result.size = sizeof call.result;
      for (const ResultField& f : ResultFields()) call.result.*f.member = reader.NextInt();
      for (Bytes* buffer : {&call.output, &call.frame, &call.zoomedFrame}) {
        *buffer = reader.NextBlock();
      }
    }
    cases.push_back(std::move(c));
    outcomes.push_back(std::move(outcome));
  }
  return reader.ok();
}

}  // namespace jpegzoom::dll_test
