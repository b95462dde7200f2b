// Writes the reference file that the Windows DLL tests compare against: the
// outcome of every reference case, as this (native) build of the library
// gives it, then the ZoomJPEG cases with their inputs and outputs.
#include <cstdio>

#include "make_jpeg_cases.h"
#include "reference_cases.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FILE\n", argv[0]);
    return 2;
  }
  using namespace jpegzoom::dll_test;
  Bytes file;
  for (const ReferenceCase& c : ReferenceCases()) AppendOutcome(RunReferenceCase(c), file);
  const std::vector<JpegCase> jpegCases = MakeJpegCases();
  AppendJpegSection(jpegCases, file);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%zu ZoomYUY2 and %zu ZoomJPEG cases, %zu bytes: %s\n", ReferenceCases().size(),
              jpegCases.size(), file.size(), argv[1]);
  return 0;
}
