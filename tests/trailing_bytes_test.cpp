// SPDX-License-Identifier: BSD-3-Clause
// A valid JPEG followed by trailing bytes (padding, a stream cut into blocks)
// decodes the same whatever their number, up to the largest jpegSize. FFmpeg's
// decoder refuses a packet of more than 268,435,393 bytes, so ZoomJPEG hands
// it no more than that.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>

#include "jpeg_test_support.h"
#include "whole_decode_pipeline.h"

namespace jpegzoom {
namespace {

using namespace jpegzoom::testing;

// Zero-filled pages that take no memory until written.
class ZeroPages {
 public:
  explicit ZeroPages(size_t size)
      : size_(size),
        data_(mmap(nullptr, size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
  ~ZeroPages() {
    if (ok()) munmap(data_, size_);
  }
  ZeroPages(const ZeroPages&) = delete;
  ZeroPages& operator=(const ZeroPages&) = delete;
  bool ok() const { return data_ != MAP_FAILED; }
  uint8_t* data() const { return static_cast<uint8_t*>(data_); }

 private:
  size_t size_;
  void* data_;
};

TEST(TrailingBytes, AnyNumberOfThemGivesWhatTheJpegAloneGives) {
  constexpr int32_t kWidth = 64, kHeight = 48;
  const Bytes jpeg = EncodeJpeg(SmoothPicture(kWidth, kHeight), JpegOptions{});
  const int32_t size = static_cast<int32_t>(jpeg.size());
  constexpr int32_t kCrop = 20;
  const Bytes alone = ZoomJpegByExport(jpeg.data(), size, kCrop, kWidth, kHeight);
  ASSERT_FALSE(alone.empty());
  ASSERT_EQ(alone, ZoomJpegByWholeDecode(jpeg.data(), size, kCrop, kWidth, kHeight));
  ZeroPages input(INT32_MAX);
  ASSERT_TRUE(input.ok());
  std::memcpy(input.data(), jpeg.data(), jpeg.size());
  for (const int32_t jpegSize :
       {size + 1, size + 4096, 268435393, 268435394, 268435455, INT32_MAX}) {
    EXPECT_EQ(ZoomJpegByExport(input.data(), jpegSize, kCrop, kWidth, kHeight), alone)
        << "jpegSize " << jpegSize;
  }
}

}  // namespace
}  // namespace jpegzoom
