// SPDX-License-Identifier: BSD-3-Clause
#include "decode/decoder_build_version.h"
#include "support/target_attributes.h"
#include "zoom_api.h"

// The version comes from the project's own (CMake passes it in), the same
// numbers as the Windows version record.
#if !defined(JPEGZOOM_VERSION_MAJOR)
#error "the build passes JPEGZOOM_VERSION_MAJOR .. JPEGZOOM_VERSION_BUILD and JPEGZOOM_VERSION"
#endif

namespace {

#if defined(JPEGZOOM_X86)
constexpr int32_t kSimdLevels =
    ZOOM_SIMD_PORTABLE | ZOOM_SIMD_SSE2 | ZOOM_SIMD_AVX2 | ZOOM_SIMD_AVX512;
constexpr const char* kSimdLevelNames = "portable sse2 avx2 avx512";
#elif defined(JPEGZOOM_ARM64)
constexpr int32_t kSimdLevels = ZOOM_SIMD_PORTABLE | ZOOM_SIMD_NEON;
constexpr const char* kSimdLevelNames = "portable neon";
#else
constexpr int32_t kSimdLevels = ZOOM_SIMD_PORTABLE;
constexpr const char* kSimdLevelNames = "portable";
#endif

// Constant data, fixed when the library is linked: no state of its own.
constexpr ZoomLibraryInfo kInfo = {sizeof(ZoomLibraryInfo),
                                   JPEGZOOM_VERSION_MAJOR,
                                   JPEGZOOM_VERSION_MINOR,
                                   JPEGZOOM_VERSION_PATCH,
                                   JPEGZOOM_VERSION_BUILD,
                                   JPEGZOOM_VERSION,
                                   kSimdLevels,
                                   kSimdLevelNames,
                                   jpegzoom::kDecoderBuildVersion};

}  // namespace

extern "C" ZOOM_API const ZoomLibraryInfo* GetZoomLibraryInfo(void) { return &kInfo; }
