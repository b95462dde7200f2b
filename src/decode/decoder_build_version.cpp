// SPDX-License-Identifier: BSD-3-Clause
#include "decode/decoder_build_version.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavutil/macros.h>
#include <libavutil/version.h>
#include <libswscale/version.h>
}

// Builds one version string wholly in the preprocessor: each library's three numeric macros expand
// before being stringified, so 59, 37 and 100 become "59.37.100" through literal concatenation.
#define JPEGZOOM_DOTTED(major, minor, micro) \
  AV_STRINGIFY(major) "." AV_STRINGIFY(minor) "." AV_STRINGIFY(micro)
#define JPEGZOOM_AVCODEC_VERSION \
  JPEGZOOM_DOTTED(LIBAVCODEC_VERSION_MAJOR, LIBAVCODEC_VERSION_MINOR, LIBAVCODEC_VERSION_MICRO)
#define JPEGZOOM_AVUTIL_VERSION \
  JPEGZOOM_DOTTED(LIBAVUTIL_VERSION_MAJOR, LIBAVUTIL_VERSION_MINOR, LIBAVUTIL_VERSION_MICRO)
#define JPEGZOOM_SWSCALE_VERSION \
  JPEGZOOM_DOTTED(LIBSWSCALE_VERSION_MAJOR, LIBSWSCALE_VERSION_MINOR, LIBSWSCALE_VERSION_MICRO)

namespace jpegzoom {

// A namespace-scope const has internal linkage by default; the extern declaration in the included
// header is what makes this definition visible to other files.
const char kDecoderBuildVersion[] =
    "libavcodec " JPEGZOOM_AVCODEC_VERSION ", libavutil " JPEGZOOM_AVUTIL_VERSION
    ", libswscale " JPEGZOOM_SWSCALE_VERSION;

}  // namespace jpegzoom
