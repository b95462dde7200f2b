#ifndef JPEGZOOM_API_FRAME_PIPELINE_H
#define JPEGZOOM_API_FRAME_PIPELINE_H

#include <cstdint>

namespace jpegzoom {

// The steps both exports share: zoom the frame in place, split it into planar
// 4:2:2 and encode it into outJpeg, writing nothing at or past outCapacity.
// Returns the stream length, 0 when working memory could not be obtained or
// the stream does not fit.
int32_t ZoomAndEncodeFrame(uint8_t* frame, int32_t cropWidth, int32_t cropHeight, uint8_t* outJpeg,
                           int32_t outCapacity, int32_t width, int32_t height);

}  // namespace jpegzoom

#endif
