// SPDX-License-Identifier: BSD-3-Clause
#include <array>
#include <cstddef>
#include <string>

#include "decode/decoder_build_version.h"
#include "kernels/kernel_table.h"
#include "zoom_api.h"

// The version comes from the project's own (CMake passes it in), the same
// numbers as the Windows version record.
#if !defined(JPEGZOOM_VERSION_MAJOR)
#error "the build passes JPEGZOOM_VERSION_MAJOR .. JPEGZOOM_VERSION_BUILD and JPEGZOOM_VERSION"
#endif

namespace {

using jpegzoom::kKernelTables;
using jpegzoom::SimdLevelName;

constexpr int32_t LevelFlags() {
  int32_t flags = 0;
  for (const jpegzoom::KernelTable& table : kKernelTables) flags |= table.infoFlag;
  return flags;
}

// The names joined by spaces, and the terminating null.
constexpr std::size_t LevelNamesSize() {
  std::size_t size = 0;
  for (const jpegzoom::KernelTable& table : kKernelTables) {
    size += std::char_traits<char>::length(SimdLevelName(table.level)) + 1;
  }
  return size;
}

constexpr std::array<char, LevelNamesSize()> LevelNames() {
  std::array<char, LevelNamesSize()> names{};
  std::size_t at = 0;
  for (const jpegzoom::KernelTable& table : kKernelTables) {
    if (at > 0) names[at++] = ' ';
    for (const char* c = SimdLevelName(table.level); *c != '\0'; ++c) names[at++] = *c;
  }
  return names;
}

constexpr std::array<char, LevelNamesSize()> kLevelNames = LevelNames();

// Constant data, fixed when the library is linked: no state of its own.
constexpr ZoomLibraryInfo kInfo = {sizeof(ZoomLibraryInfo),
                                   JPEGZOOM_VERSION_MAJOR,
                                   JPEGZOOM_VERSION_MINOR,
                                   JPEGZOOM_VERSION_PATCH,
                                   JPEGZOOM_VERSION_BUILD,
                                   JPEGZOOM_VERSION,
                                   LevelFlags(),
                                   kLevelNames.data(),
                                   jpegzoom::kDecoderBuildVersion};

}  // namespace

extern "C" ZOOM_API const ZoomLibraryInfo* GetZoomLibraryInfo(void) { return &kInfo; }
