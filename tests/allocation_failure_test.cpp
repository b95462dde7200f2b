// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "api/frame_pipeline.h"
#include "api/picture_pipeline.h"
#include "jpegenc/segment_writers.h"
#include "jpegenc/stream_bound.h"
#include "jpegenc/yuy2_jpeg_encoder.h"
#include "reference/zoom_yuy2_in_place.h"
#include "support/heap_buffer.h"
#include "test_pictures.h"
#include "zoom_api.h"

namespace jpegzoom {
namespace {

using Bytes = std::vector<uint8_t>;

struct ExportCall {
  std::string name;
  // Runs the export on `frame` (the YUY2 frame, or the JPEG bytes) into `out`.
  std::function<int32_t(Bytes& frame, Bytes& out, int32_t width, int32_t height)> run;
  bool zoomsCallersFrame;
  // Zoomed into working memory first: a failure leaves the frame as it was.
  bool keepsFrameOnFailure = false;
};

constexpr int32_t kCrop = 29;

std::vector<ExportCall> ExportCalls() {
  return {
      {"ZoomYUY2",
       [](Bytes& f, Bytes& o, int32_t w, int32_t h) {
         return ZoomYUY2(f.data(), kCrop, 0, o.data(), w, h);
       },
       true},
      {"ZoomYUY2Ex",
       [](Bytes& f, Bytes& o, int32_t w, int32_t h) {
         return ZoomYUY2Ex(f.data(), kCrop, 0, o.data(), static_cast<int32_t>(o.size()), w, h);
       },
       true},
      {"ZoomYUY2Ex below the bound",
       [](Bytes& f, Bytes& o, int32_t w, int32_t h) {
         return ZoomYUY2Ex(f.data(), kCrop, 0, o.data(), static_cast<int32_t>(o.size()) - 1, w, h);
       },
       true, true},
      {"ZoomJPEG",
       [](Bytes& f, Bytes& o, int32_t w, int32_t h) {
         return ZoomJPEG(f.data(), kCrop, 0, static_cast<int32_t>(f.size()), o.data(), w, h);
       },
       false},
      {"ZoomJPEGEx",
       [](Bytes& f, Bytes& o, int32_t w, int32_t h) {
         return ZoomJPEGEx(f.data(), kCrop, 0, static_cast<int32_t>(f.size()), o.data(),
                           static_cast<int32_t>(o.size()), w, h);
       },
       false},
  };
}

// Makes the first, second, ... allocation of a call fail in turn, until a
// call runs through without reaching the armed one. Every failing call must
// return 0 and leave the caller's frame untouched or completely zoomed; what
// it obtained is released (the sanitizer and valgrind jobs check for leaks).
TEST(AllocationFailure, EveryAllocationOfEveryExportFailsCleanly) {
  const int32_t width = 46, height = 21;  // padded edge blocks too
  const Bytes picture = testing::MakeYuy2Frame(width, height, testing::Content::kNatural);
  Bytes zoomed = picture;
  ASSERT_EQ(ZoomYuy2InPlace(zoomed.data(), width, height, {0, 0, kCrop, 0}), Status::kOk);

  // The JPEG exports read this library's own stream of the picture: three
  // 1 x 1 sampled components, which the decoding step converts through a
  // buffer of its own.
  Bytes jpeg(GetMaxJPEGSize(width, height));
  Bytes unzoomed = picture;
  jpeg.resize(ZoomYUY2(unzoomed.data(), width, 0, jpeg.data(), width, height));
  ASSERT_FALSE(jpeg.empty());

  for (const ExportCall& call : ExportCalls()) {
    SCOPED_TRACE(call.name);
    const Bytes& input = call.zoomsCallersFrame ? picture : jpeg;
    Bytes frame = input;
    Bytes reference(GetMaxJPEGSize(width, height));
    const int32_t referenceLength = call.run(frame, reference, width, height);
    ASSERT_GT(referenceLength, 0);
    reference.resize(referenceLength);

    int32_t failures = 0;
    for (int32_t n = 0;; ++n) {
      frame = input;
      Bytes out(GetMaxJPEGSize(width, height));
      FailAllocationAfter(n);
      const int32_t length = call.run(frame, out, width, height);
      const bool injected = AllocationFailureInjected();
      FailAllocationAfter(-1);
      if (!injected) {
        ASSERT_EQ(length, referenceLength) << "allocation " << n;
        out.resize(length);
        EXPECT_EQ(out, reference);
        break;
      }
      ++failures;
      EXPECT_EQ(length, 0) << "allocation " << n;
      if (call.keepsFrameOnFailure) {
        EXPECT_EQ(frame, picture) << "allocation " << n;
      } else if (call.zoomsCallersFrame) {
        EXPECT_TRUE(frame == picture || frame == zoomed) << "half-written frame, allocation " << n;
      } else {
        EXPECT_EQ(frame, jpeg) << "input changed, allocation " << n;
      }
    }
    // At least the zoom's scratch and the encoder's buffers; for a JPEG also
    // the working frame, the decoder's input copy and its conversion buffer.
    EXPECT_GE(failures, call.zoomsCallersFrame ? 2 : 5);
  }
}

struct StepCall {
  std::string name;
  // Runs the step on a copy of the frame into `out`, with this capacity.
  std::function<Result<int32_t>(Bytes& frame, Bytes& out, int32_t capacity)> run;
};

// The internal steps behind the exports tell a failed allocation from an
// output without room: the plain exports give 0 for both, the region exports
// two different statuses.
TEST(AllocationFailure, StepsTellNoMemoryFromNoRoom) {
  const int32_t width = 46, height = 21;
  const SimdLevel level = DetectSimdLevel();
  const auto frameStep = [&](int32_t crop) {
    return [=](Bytes& f, Bytes& o, int32_t capacity) {
      return ZoomAndEncodeFrameAtLevel(f.data(), crop, 0, o.data(), capacity, width, height,
                                       level);
    };
  };
  // An empty view: the ring packs black rows, through the same allocations.
  const auto pictureStep = [&](int32_t crop) {
    return [=](Bytes&, Bytes& o, int32_t capacity) {
      return ZoomAndEncodePicture(PictureView{}, crop, 0, o.data(), capacity, width, height,
                                  level);
    };
  };
  const std::vector<StepCall> steps = {
      {"EncodeYuy2ToJpeg",
       [&](Bytes& f, Bytes& o, int32_t capacity) {
         return EncodeYuy2ToJpeg(f.data(), width, height, o.data(), capacity, level);
       }},
      {"ZoomAndEncodeFrame", frameStep(kCrop)},
      {"ZoomAndEncodePicture zoomed", pictureStep(kCrop)},
      {"ZoomAndEncodePicture unzoomed", pictureStep(width)},
  };
  const Bytes picture = testing::MakeYuy2Frame(width, height, testing::Content::kNatural);
  const int32_t bound = static_cast<int32_t>(MaxStreamBytes(width, height));
  // One byte short of the bound sends the frame's zoom to working memory
  // first; the last has room for the headers and not for any scan of 18 MCUs.
  const int32_t noRoom = kStreamHeaderBytes + 8;
  for (const int32_t capacity : {bound, bound - 1, noRoom}) {
    for (const StepCall& step : steps) {
      SCOPED_TRACE(step.name + ", capacity " + std::to_string(capacity));
      int32_t failures = 0;
      for (int32_t n = 0;; ++n) {
        Bytes frame = picture;
        Bytes out(static_cast<size_t>(bound));
        FailAllocationAfter(n);
        const Result<int32_t> stream = step.run(frame, out, capacity);
        const bool injected = AllocationFailureInjected();
        FailAllocationAfter(-1);
        if (!injected) {
          EXPECT_EQ(stream.status, capacity == noRoom ? Status::kDoesNotFit : Status::kOk);
          break;
        }
        ++failures;
        EXPECT_EQ(stream.status, Status::kNoMemory) << "allocation " << n;
      }
      EXPECT_GE(failures, 1);
    }
  }
}

TEST(AllocationFailure, HookIsPerThreadAndDisarms) {
  FailAllocationAfter(0);
  EXPECT_FALSE(HeapBuffer(16).ok());
  EXPECT_TRUE(AllocationFailureInjected());
  EXPECT_TRUE(HeapBuffer(16).ok());
  FailAllocationAfter(1);
  EXPECT_TRUE(HeapBuffer(16).ok());
  EXPECT_FALSE(AllocationFailureInjected());
  FailAllocationAfter(-1);
  EXPECT_TRUE(HeapBuffer(16).ok());
  EXPECT_FALSE(AllocationFailureInjected());
}

}  // namespace
}  // namespace jpegzoom
