// SPDX-License-Identifier: BSD-3-Clause
#ifndef JPEGZOOM_DECODE_DECODER_BUILD_VERSION_H
#define JPEGZOOM_DECODE_DECODER_BUILD_VERSION_H

namespace jpegzoom {

// The FFmpeg headers the library was compiled against, as
// "libavcodec 59.37.100, libavutil 57.28.100, libswscale 6.7.100".
extern const char kDecoderBuildVersion[];

}  // namespace jpegzoom

#endif
