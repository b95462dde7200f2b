#include "jpeg_reference_cases.h"

#include <algorithm>

#include "zoom_api.h"

namespace jpegzoom::dll_test {

namespace {

void Append32(uint32_t value, Bytes& file) {
  for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendBlock(const Bytes& bytes, Bytes& file) {
  Append32(static_cast<uint32_t>(bytes.size()), file);
  file.insert(file.end(), bytes.begin(), bytes.end());
}

// Reads the file front to back; every read fails once one has run past the
// end.
class Reader {
 public:
  Reader(const Bytes& file, std::size_t& offset) : file_(file), offset_(offset) {}
  bool ok() const { return ok_; }

  uint32_t Next32() {
    if (!ok_ || file_.size() - offset_ < 4) return Fail();
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(file_[offset_ + i]) << (8 * i);
    offset_ += 4;
    return value;
  }
  int32_t NextInt() { return static_cast<int32_t>(Next32()); }
  Bytes NextBlock() {
    const uint32_t length = Next32();
    if (!ok_ || file_.size() - offset_ < length) return Fail(), Bytes();
    const auto begin = file_.begin() + static_cast<std::ptrdiff_t>(offset_);
    offset_ += length;
    return Bytes(begin, begin + length);
  }

 private:
  uint32_t Fail() {
    ok_ = false;
    return 0;
  }
  const Bytes& file_;
  std::size_t& offset_;
  bool ok_ = true;
};

}  // namespace

Bytes RunJpegCase(const JpegCase& c) {
  Bytes out(static_cast<std::size_t>(GetMaxJPEGSize(c.width, c.height)));
  const int32_t length = ZoomJPEG(c.nullData ? nullptr : c.jpeg.data(), c.cropWidth, c.height,
                                  c.jpegSize, out.data(), c.width, c.height);
  out.resize(static_cast<std::size_t>(std::max(length, 0)));
  return out;
}

void AppendJpegSection(const std::vector<JpegCase>& cases, Bytes& file) {
  Append32(static_cast<uint32_t>(cases.size()), file);
  for (const JpegCase& c : cases) {
    AppendBlock(Bytes(c.name.begin(), c.name.end()), file);
    for (const int32_t field : {c.jpegSize, static_cast<int32_t>(c.nullData), c.width, c.height,
                                c.cropWidth}) {
      Append32(static_cast<uint32_t>(field), file);
    }
    AppendBlock(c.jpeg, file);
    AppendBlock(RunJpegCase(c), file);
  }
}

bool ReadJpegSection(const Bytes& file, std::size_t& offset, std::vector<JpegCase>& cases,
                     std::vector<Bytes>& outputs) {
  Reader reader(file, offset);
  const uint32_t count = reader.Next32();
  for (uint32_t i = 0; i < count && reader.ok(); ++i) {
    JpegCase c;
    const Bytes name = reader.NextBlock();
    c.name.assign(name.begin(), name.end());
    c.jpegSize = reader.NextInt();
    c.nullData = reader.NextInt() != 0;
    c.width = reader.NextInt();
    c.height = reader.NextInt();
    c.cropWidth = reader.NextInt();
    c.jpeg = reader.NextBlock();
    outputs.push_back(reader.NextBlock());
    cases.push_back(std::move(c));
  }
  return reader.ok();
}

}  // namespace jpegzoom::dll_test
