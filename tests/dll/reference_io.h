// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_TESTS_DLL_REFERENCE_IO_H
#define JPEGZOOM_TESTS_DLL_REFERENCE_IO_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "reference_cases.h"

namespace jpegzoom::dll_test {

// The reference file's pieces: little-endian integers and byte blocks led by
// their length (4 bytes).
void Append32(uint32_t value, Bytes& file);
void Append64(uint64_t value, Bytes& file);
void AppendBlock(const Bytes& bytes, Bytes& file);
void AppendString(const std::string& text, Bytes& file);

// Reads the file front to back from offset; every read fails once one has
// run past the end.
class ReferenceReader {
 public:
  ReferenceReader(const Bytes& file, std::size_t& offset) : file_(file), offset_(offset) {}
  bool ok() const { return ok_; }

  uint32_t Next32();
  uint64_t Next64();
  int32_t NextInt() { return static_cast<int32_t>(Next32()); }
  Bytes NextBytes(std::size_t count);
  Bytes NextBlock() { return NextBytes(Next32()); }
  std::string NextString();

 private:
  const Bytes& file_;
  std::size_t& offset_;
  bool ok_ = true;
};

}  // namespace jpegzoom::dll_test

#endif
