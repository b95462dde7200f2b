// SPDX-License-Identifier: BSD-3-Clause
#include "reference_io.h"

namespace jpegzoom::dll_test {

// Writes and reads the integers, blocks and strings the reference file is made of. Integers are
// taken apart and put together by shifts, so the byte order does not depend on the machine: 627 is
// stored as 73 02 00 00 in hex. Blocks and strings build on these with a length in front.
void Append32(uint32_t value, Bytes& file) {
  for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<uint8_t>(value >> shift));
}

void Append64(uint64_t value, Bytes& file) {
  Append32(static_cast<uint32_t>(value), file);
  Append32(static_cast<uint32_t>(value >> 32), file);
}

void AppendBlock(const Bytes& bytes, Bytes& file) {
  Append32(static_cast<uint32_t>(bytes.size()), file);
  file.insert(file.end(), bytes.begin(), bytes.end());
}

void AppendString(const std::string& text, Bytes& file) {
  AppendBlock(Bytes(text.begin(), text.end()), file);
}

uint32_t ReferenceReader::Next32() {
  const Bytes bytes = NextBytes(4);
  uint32_t value = 0;
  // After a failed read there are no bytes, so the value is 0.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  }
  return value;
}

uint64_t ReferenceReader::Next64() {
  // The low half is read in its own statement, because the operands of | have no fixed order of
  // evaluation.
  const uint64_t low = Next32();
  return low | static_cast<uint64_t>(Next32()) << 32;
}

std::string ReferenceReader::NextString() {
  const Bytes text = NextBlock();
  return std::string(text.begin(), text.end());
}

Bytes ReferenceReader::NextBytes(std::size_t count) {
  // Comparing with what is left avoids the overflow that offset_ + count could meet with a large
  // length from the file. A failed read leaves the offset where it was.
  if (!ok_ || file_.size() - offset_ < count) {
    ok_ = false;
    return {};
  }
  const auto begin = file_.begin() + static_cast<std::ptrdiff_t>(offset_);
  offset_ += count;
  return Bytes(begin, begin + static_cast<std::ptrdiff_t>(count));
}

}  // namespace jpegzoom::dll_test
