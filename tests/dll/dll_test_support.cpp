#include "dll_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "zoom_api.h"

namespace jpegzoom::dll_test {

namespace {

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

::testing::AssertionResult LoadReferenceFile(ReferenceFile& reference) {
  const char* path = std::getenv("JPEGZOOM_DLL_REFERENCE");
  if (path == nullptr || *path == '\0') {
    return ::testing::AssertionFailure()
           << "JPEGZOOM_DLL_REFERENCE names no reference file (configure with "
              "JPEGZOOM_DLL_REFERENCE_FILE)";
  }
  Bytes file;
  if (!ReadWholeFile(path, file)) return ::testing::AssertionFailure() << "cannot read " << path;
  std::size_t offset = 0;
  for (const ReferenceCase& c : ReferenceCases()) {
    ZoomOutcome outcome;
    if (!ReadOutcome(file, c, offset, outcome)) {
      return ::testing::AssertionFailure() << path << ": the ZoomYUY2 section ends too soon";
    }
    reference.yuy2.push_back(std::move(outcome));
  }
  if (!ReadJpegSection(file, offset, reference.jpegCases, reference.jpegOutputs)) {
    return ::testing::AssertionFailure() << path << ": the ZoomJPEG section ends too soon";
  }
  if (offset != file.size()) {
    return ::testing::AssertionFailure() << path << " holds more than this build reads";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  return ::testing::AssertionFailure() << actual.size() << " bytes against " << expected.size()
                                     << ", first difference at offset " << i;
}

Bytes ZoomYuy2(Bytes& frame, int32_t cropWidth, int32_t width, int32_t height) {
  Bytes out(static_cast<std::size_t>(GetMaxJPEGSize(width, height)));
  const int32_t length = ZoomYUY2(frame.data(), cropWidth, height, out.data(), width, height);
  EXPECT_GT(length, 0);
  out.resize(static_cast<std::size_t>(std::max(length, 0)));
  return out;
}

}  // namespace jpegzoom::dll_test
