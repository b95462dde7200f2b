#include "decode/decoder_build_version.h"

extern "C" {
#include <libavcodec/version.h>
#include <libavutil/macros.h>
#include <libavutil/version.h>
}

#define JPEGZOOM_DOTTED(major, minor, micro) \
  AV_STRINGIFY(major) "." AV_STRINGIFY(minor) "." AV_STRINGIFY(micro)

namespace jpegzoom {

const char kDecoderBuildVersion[] =
    "libavcodec " JPEGZOOM_DOTTED(LIBAVCODEC_VERSION_MAJOR, LIBAVCODEC_VERSION_MINOR,
                                  LIBAVCODEC_VERSION_MICRO) ", libavutil " JPEGZOOM_DOTTED(LIBAVUTIL_VERSION_MAJOR, LIBAVUTIL_VERSION_MINOR, LIBAVUTIL_VERSION_MICRO);

}  // namespace jpegzoom
