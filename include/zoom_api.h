/*
 * 7318JPEGZoom: zoom a video frame or a JPEG and get the result back as a JPEG.
 *
 * Every call runs to completion on the caller's thread, keeps nothing after it
 * returns and shares no state with other calls, so calls on different buffers
 * may run concurrently.
 *
 * Every export returns the stream length, or 0 when it wrote no stream: an
 * argument it can never serve (a null outJpeg or yuy2Data, a null jpegData
 * with jpegSize > 0, a width that is odd or not in 1..65535, a height not in
 * 1..65535, a frame too large for 32-bit sizes, outCapacity <= 0; nothing is
 * then written at all), working memory that
 * could not be obtained, or a stream that does not fit. A cropWidth outside
 * 0..width is clamped into it. ZoomJPEG and ZoomYUY2 cannot check outJpeg:
 * give them GetMaxJPEGSize(width, height) bytes; the Ex forms are told its
 * capacity.
 */
#ifndef ZOOM_API_H
#define ZOOM_API_H

#include <stdint.h>

#if defined(_WIN32)
#  if defined(JPEGZOOM_BUILDING_LIBRARY)
#    define ZOOM_API __declspec(dllexport)
#  else
#    define ZOOM_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__)
#  define ZOOM_API __attribute__((visibility("default")))
#else
#  define ZOOM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Decodes jpegSize bytes of JPEG at jpegData, stretches the top-left window of
 * cropWidth pixels (its height follows the frame's aspect ratio) over the whole
 * width x height frame, and writes a baseline JPEG of width x height pixels to
 * outJpeg. cropHeight is accepted and has no effect. A JPEG that cannot be
 * decoded still gives a complete (black) picture. Returns the stream length.
 */
ZOOM_API int32_t ZoomJPEG(const uint8_t* jpegData, int32_t cropWidth, int32_t cropHeight,
                          int32_t jpegSize, uint8_t* outJpeg, int32_t width, int32_t height);

/*
 * Zooms the packed YUY2 frame at yuy2Data (2 x width x height bytes, Y U Y V
 * per pixel pair) in place, like ZoomJPEG, and writes it as a JPEG to outJpeg.
 * The frame holds the zoomed picture afterwards. Returns the stream length.
 */
ZOOM_API int32_t ZoomYUY2(uint8_t* yuy2Data, int32_t cropWidth, int32_t cropHeight,
                          uint8_t* outJpeg, int32_t width, int32_t height);

/*
 * An upper bound on the length of any stream the library writes for a
 * width x height frame, whatever the picture; 0 for sizes it cannot serve.
 */
ZOOM_API int64_t GetMaxJPEGSize(int32_t width, int32_t height);

/*
 * ZoomJPEG and ZoomYUY2 with the capacity of outJpeg: nothing is written at or
 * past outCapacity, and 0 is returned when the stream does not fit.
 */
ZOOM_API int32_t ZoomJPEGEx(const uint8_t* jpegData, int32_t cropWidth, int32_t cropHeight,
                            int32_t jpegSize, uint8_t* outJpeg, int32_t outCapacity,
                            int32_t width, int32_t height);
ZOOM_API int32_t ZoomYUY2Ex(uint8_t* yuy2Data, int32_t cropWidth, int32_t cropHeight,
                            uint8_t* outJpeg, int32_t outCapacity, int32_t width, int32_t height);

#ifdef __cplusplus
}
#endif

#endif /* ZOOM_API_H */
