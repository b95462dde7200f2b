// SPDX-License-Identifier: BSD-3-Clause
#include "reference_file.h"

#include <cstdio>

namespace jpegzoom::dll_test {

namespace {

// Loads the whole reference file into memory, then splits it into its ZoomYUY2, ZoomJPEG and
// region sections. One offset runs through all three readers, each starting where the one before
// stopped, so the order must be the order of writing.
bool ReadWholeFile(const char* path, Bytes& contents) {
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return false;
  uint8_t chunk[1 << 16];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    contents.insert(contents.end(), chunk, chunk + n);
  }
  std::fclose(in);
  return true;
}

}  // namespace

bool ReadReferenceFile(const char* path, ReferenceFile& reference, std::string& error) {
  Bytes file;
  if (!ReadWholeFile(path, file)) {
    error = std::string("cannot read ") + path;
    return false;
  }
  std::size_t offset = 0;
  // This section has no count of its own; the compiled-in case table says how many outcomes to
  // read.
  for (const ReferenceCase& c : ReferenceCases()) {
    ZoomOutcome outcome;
    if (!ReadOutcome(file, c, offset, outcome)) {
      error = std::string(path) + ": the ZoomYUY2 section ends too soon";
      return false;
    }
    reference.yuy2.push_back(std::move(outcome));
  }
  if (!ReadJpegSection(file, offset, reference.jpegCases, reference.jpegOutputs)) {
    error = std::string(path) + ": the ZoomJPEG section ends too soon";
    return false;
  }
  if (!ReadRegionSection(file, offset, reference.regionCases, reference.regionOutcomes)) {
    error = std::string(path) + ": the region section ends too soon or is malformed";
    return false;
  }
  // Bytes left over mean the file was written with other cases or another format, so it is refused
  // even though each section could be read.
  if (offset != file.size()) {
    error = std::string(path) + " holds more than this build reads";
    return false;
  }
  return true;
}

}  // namespace jpegzoom::dll_test
