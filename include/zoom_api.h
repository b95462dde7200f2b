/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * 7318JPEGZoom: zoom a video frame or a JPEG and get the result back as a JPEG.
 *
 * Every call runs to completion on the caller's thread, keeps nothing after it
 * returns and shares no state with other calls, so calls on different buffers
 * may run concurrently.
 *
 * ZoomJPEG, ZoomYUY2 and their Ex forms return the stream length, or 0 when
 * they wrote no stream: an
 * argument it can never serve (a null outJpeg or yuy2Data, a null jpegData
 * with jpegSize > 0, a width that is odd or not in 1..65535, a height not in
 * 1..65535, a frame too large for 32-bit sizes, outCapacity <= 0; nothing is
 * then written at all), working memory that
 * could not be obtained, or a stream that does not fit. A cropWidth outside
 * 0..width is clamped into it. ZoomJPEG and ZoomYUY2 cannot check outJpeg:
 * give them GetMaxJPEGSize(width, height) bytes; the Ex forms are told its
 * capacity. outJpeg must not overlap jpegData or yuy2Data. The region
 * exports (ZoomJPEGRegion, ZoomYUY2Region) return a status that tells each of
 * these cases apart, and take a window anywhere.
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
 * past outCapacity, and 0 is returned when the stream does not fit. ZoomYUY2Ex
 * then leaves the frame as it was, so a retry with more room zooms the same
 * picture: with outCapacity >= GetMaxJPEGSize(width, height) any stream fits
 * and the frame is zoomed where it lies; with less, the zoom goes to working
 * memory first and is copied over the frame once the stream fits.
 */
ZOOM_API int32_t ZoomJPEGEx(const uint8_t* jpegData, int32_t cropWidth, int32_t cropHeight,
                            int32_t jpegSize, uint8_t* outJpeg, int32_t outCapacity,
                            int32_t width, int32_t height);
ZOOM_API int32_t ZoomYUY2Ex(uint8_t* yuy2Data, int32_t cropWidth, int32_t cropHeight,
                            uint8_t* outJpeg, int32_t outCapacity, int32_t width, int32_t height);

/*
 * The region family: ZoomJPEGRegion and ZoomYUY2Region take a ZoomRequest
 * and fill a ZoomResult. Both structs carry their own size, so that later
 * versions can add fields at the end without new exports: fields are only
 * ever added at the end. Set every field you do not use to 0 (memset the
 * struct, then set size and what you need): 0 is the default of every option
 * (range, frame target, picture and scan limits) and of every field a later
 * version adds. A request from a caller built against an earlier version of
 * this header (the first ended at maxPicturePixels) is served as it is: the
 * fields past its size read as 0.
 *
 * With left = top = 0, ZOOM_RANGE_FULL and ZOOM_FRAME_IN_PLACE the stream is
 * byte for byte the one ZoomJPEG or ZoomYUY2 writes for the same cropWidth.
 */

/* Where the zoomed YUY2 frame goes (ZoomRequest.zoomedFrameTarget). */
enum {
  /* ZoomYUY2Region: over the caller's yuy2Data, and only once the stream is
   * known to fit, so a retry after ZOOM_STATUS_OUTPUT_TOO_SMALL zooms the
   * same picture again. With outCapacity >= GetMaxJPEGSize(width, height)
   * any stream fits and the frame is zoomed where it lies; with less, the
   * zoom goes to working memory first and is copied over the frame after.
   * ZoomJPEGRegion: into working memory, like NONE. */
  ZOOM_FRAME_IN_PLACE = 0,
  /* Into the caller's zoomedFrame (zoomedFrameCapacity bytes, at least
   * 2 x width x height, overlapping neither the source nor outJpeg); written
   * also when the call fails with ZOOM_STATUS_OUTPUT_TOO_SMALL. */
  ZOOM_FRAME_SEPARATE = 1,
  /* Nowhere: the caller's frame is only read. */
  ZOOM_FRAME_NONE = 2
};

/* The range of the input's samples (ZoomRequest.inputRange). */
enum {
  /* Bytes 0..255 as JFIF has them: encoded as they are. */
  ZOOM_RANGE_FULL = 0,
  /* Y 16..235, U and V 16..240, as cameras send YUYV. After the zoom, each
   * byte of the zoomed frame is expanded to full range:
   *   Y' = clamp(round((Y - 16) x 255 / 219)),
   *   C' = clamp(round((C - 128) x 255 / 224) + 128),
   * rounded to the nearest integer with halves away from zero (C = 240 gives
   * 255.5, C = 16 gives -0.5) and clamped into 0..255. The zoomed frame given
   * back (IN_PLACE, SEPARATE) is the expanded one, the picture the stream
   * encodes. */
  ZOOM_RANGE_LIMITED = 1
};

/* ZoomResult.status and the value both region exports return. 0 and the
 * positive values are successes: a stream was written and jpegLength holds
 * its length. Negative values are failures: no stream, and outJpeg and the
 * IN_PLACE frame are left as they were; only after ZOOM_STATUS_NO_MEMORY may
 * the IN_PLACE frame hold the zoomed picture already. */
enum {
  ZOOM_STATUS_OK = 0,
  /* The decoder found errors in the JPEG and concealed them; the picture
   * may show damage. Only the rows down to the window's bottom may be
   * decoded, so damage below them can go unnoticed. Reported before the two
   * size notes below. */
  ZOOM_STATUS_DAMAGED_INPUT = 1,
  /* No picture came out of the JPEG (empty, not a JPEG, cut before the
   * first scan): the frame is black. */
  ZOOM_STATUS_NO_PICTURE = 2,
  /* The decoded picture is smaller than the frame in width or height and
   * not larger in either: it sits in the top-left corner, the rest is black. */
  ZOOM_STATUS_PICTURE_SMALLER = 3,
  /* The decoded picture is larger than the frame in width or height: its
   * top-left width x height pixels were used (and black fills any part of
   * the frame it does not reach). */
  ZOOM_STATUS_PICTURE_LARGER = 4,

  /* request is NULL, or request->size is below the size of the first
   * version's ZoomRequest (the one that ended at maxPicturePixels). */
  ZOOM_STATUS_BAD_REQUEST_SIZE = -1,
  /* result is NULL, or result->size is below the size of this version's
   * ZoomResult. Returned only; nothing is written to result. */
  ZOOM_STATUS_BAD_RESULT_SIZE = -2,
  /* request->size is larger than this version's ZoomRequest and a byte past
   * it is not 0: the request asks for something this library cannot do. */
  ZOOM_STATUS_UNKNOWN_FIELDS = -3,
  /* width or height is not one the library serves (see the top comment). */
  ZOOM_STATUS_BAD_FRAME_SIZE = -4,
  /* ZoomJPEGRegion: jpegSize < 0, or jpegData NULL with jpegSize > 0.
   * ZoomYUY2Region: yuy2Data NULL, or yuy2Size below 2 x width x height. */
  ZOOM_STATUS_BAD_SOURCE = -5,
  /* The window does not lie inside the frame (see ZoomRequest.left). */
  ZOOM_STATUS_BAD_WINDOW = -6,
  /* inputRange is none of the ZOOM_RANGE_ values. */
  ZOOM_STATUS_BAD_RANGE = -7,
  /* zoomedFrameTarget is none of the ZOOM_FRAME_ values, or SEPARATE with
   * zoomedFrame NULL, too small, or overlapping the source or outJpeg. */
  ZOOM_STATUS_BAD_FRAME_TARGET = -8,
  /* outCapacity < 0, outJpeg NULL with outCapacity > 0, or (ZoomYUY2Region)
   * outJpeg's outCapacity bytes overlapping the frame's 2 x width x height
   * bytes at yuy2Data. */
  ZOOM_STATUS_BAD_OUTPUT = -9,
  /* maxPicturePixels < 0. */
  ZOOM_STATUS_BAD_PICTURE_LIMIT = -10,
  /* The stream is jpegLength bytes long and outCapacity is smaller: nothing
   * was written. The same request with outCapacity >= jpegLength succeeds. */
  ZOOM_STATUS_OUTPUT_TOO_SMALL = -11,
  /* The JPEG's frame header declares more pixels than maxPicturePixels
   * allows; it was not decoded. pictureWidth and pictureHeight hold the
   * declared size. */
  ZOOM_STATUS_PICTURE_TOO_LARGE = -12,
  /* Working memory could not be obtained. */
  ZOOM_STATUS_NO_MEMORY = -13,
  /* The JPEG holds more scans than maxScans allows; it was not decoded.
   * pictureWidth and pictureHeight hold the size its frame header declares
   * (0 x 0 without one). */
  ZOOM_STATUS_TOO_MANY_SCANS = -14,
  /* maxScans < 0. */
  ZOOM_STATUS_BAD_SCAN_LIMIT = -15
};

/* ZoomResult.pictureLayout: how the source picture was laid out. */
enum {
  ZOOM_LAYOUT_NONE = 0,   /* no picture */
  ZOOM_LAYOUT_YUY2 = 1,   /* ZoomYUY2Region's frame */
  ZOOM_LAYOUT_YUV420 = 2, /* planar, chroma halved both ways: copied */
  ZOOM_LAYOUT_YUV422 = 3, /* planar, chroma halved across: copied by rows */
  ZOOM_LAYOUT_GREY = 4,   /* one component: neutral chroma */
  ZOOM_LAYOUT_YUV444 = 5, /* planar, full chroma: converted */
  ZOOM_LAYOUT_OTHER = 6   /* anything else the decoder gives: converted */
};

typedef struct ZoomRequest {
  /* sizeof(ZoomRequest) as the caller was compiled. */
  uint32_t size;
  /* ZoomJPEGRegion's source: jpegSize bytes (>= 0) at jpegData, only read. */
  const uint8_t* jpegData;
  int32_t jpegSize;
  /* ZoomYUY2Region's source: a packed YUY2 frame of width x height pixels at
   * yuy2Data, of which yuy2Size >= 2 x width x height bytes may be touched.
   * Read; written only with ZOOM_FRAME_IN_PLACE. */
  uint8_t* yuy2Data;
  int64_t yuy2Size;
  /* The frame, and the output JPEG's size, in pixels. */
  int32_t width;
  int32_t height;
  /* The window stretched over the whole frame: its top-left pixel (left is
   * rounded down to even, as a pixel pair is the zoom's unit) and its width;
   * its height follows the frame's aspect ratio, cropWidth x height / width.
   * The window must lie inside the frame; it is refused with
   * ZOOM_STATUS_BAD_WINDOW, never moved or shrunk, when left is not in
   * 0..width - 1, top not in 0..height - 1, cropWidth < 0,
   * (left rounded down) + cropWidth > width or
   * top x width + cropWidth x height > height x width. A window touching the
   * right or bottom edge repeats the last column or row for the neighbour
   * the bilinear blend takes beyond it. */
  int32_t left;
  int32_t top;
  int32_t cropWidth;
  /* ZOOM_RANGE_FULL (default) or ZOOM_RANGE_LIMITED. */
  int32_t inputRange;
  /* ZOOM_FRAME_IN_PLACE (default), ZOOM_FRAME_SEPARATE or ZOOM_FRAME_NONE,
   * and for SEPARATE the buffer with its capacity in bytes. */
  int32_t zoomedFrameTarget;
  uint8_t* zoomedFrame;
  int64_t zoomedFrameCapacity;
  /* The output buffer and its capacity. outCapacity 0 with outJpeg NULL asks
   * only for the length: ZOOM_STATUS_OUTPUT_TOO_SMALL with jpegLength.
   * ZoomYUY2Region refuses an outJpeg over its frame; ZoomJPEGRegion reads
   * the whole JPEG before it writes, so outJpeg may lie over jpegData. */
  uint8_t* outJpeg;
  int32_t outCapacity;
  /* ZoomJPEGRegion: the most pixels (width x height) the JPEG's frame header
   * may declare. 0 means the default, the larger of 8 x width x height and
   * 67108864 (8192 x 8192); a value at or above what the decoder can take
   * at all (about 2^28) means no limit but the decoder's own.
   * ZoomYUY2Region ignores it. */
  int64_t maxPicturePixels;
  /* ZoomJPEGRegion: the most scans the JPEG may hold, each start-of-scan
   * marker in its jpegSize bytes counted, also in bytes after the image
   * (each scan of a progressive JPEG is a pass over the whole picture;
   * cameras and encoders write about ten).
   * 0 means the default, 100. ZoomYUY2Region ignores it. */
  int32_t maxScans;
} ZoomRequest;

typedef struct ZoomResult {
  /* sizeof(ZoomResult) as the caller was compiled; set it before the call.
   * The library fills the fields it knows and zeroes any bytes past them. */
  uint32_t size;
  /* The ZOOM_STATUS_ value the export returned. */
  int32_t status;
  /* The stream's length: written to outJpeg on success, and the capacity
   * that a retry needs with ZOOM_STATUS_OUTPUT_TOO_SMALL; 0 otherwise. */
  int32_t jpegLength;
  /* The source picture: its size in pixels (0 x 0 when there is none) and a
   * ZOOM_LAYOUT_ value. For ZoomYUY2Region the frame's size. */
  int32_t pictureWidth;
  int32_t pictureHeight;
  int32_t pictureLayout;
  /* The window the zoom used: left rounded down to even, top, cropWidth. */
  int32_t windowLeft;
  int32_t windowTop;
  int32_t windowWidth;
} ZoomResult;

/*
 * Decodes request->jpegData (see ZoomJPEG), stretches the request's window
 * over the whole frame and writes the JPEG to request->outJpeg. Returns a
 * ZOOM_STATUS_ value, also stored in result->status.
 */
ZOOM_API int32_t ZoomJPEGRegion(const ZoomRequest* request, ZoomResult* result);

/*
 * Zooms the request's window of the YUY2 frame request->yuy2Data over the
 * whole frame and writes the JPEG to request->outJpeg. Returns a
 * ZOOM_STATUS_ value, also stored in result->status.
 */
ZOOM_API int32_t ZoomYUY2Region(const ZoomRequest* request, ZoomResult* result);

/* ZoomLibraryInfo.simdLevels: instruction sets with kernels compiled in, named
 * as the JPEGZOOM_SIMD environment variable names them. The fastest one the
 * CPU supports (or the lower one JPEGZOOM_SIMD asks for) is chosen at each
 * call. */
enum {
  ZOOM_SIMD_PORTABLE = 1,
  ZOOM_SIMD_SSE2 = 2,
  ZOOM_SIMD_AVX2 = 4,
  ZOOM_SIMD_AVX512 = 8,
  ZOOM_SIMD_NEON = 16
};

typedef struct ZoomLibraryInfo {
  /* sizeof(ZoomLibraryInfo) of the library; fields are only ever added at
   * the end, so read only those that lie below size. */
  uint32_t size;
  /* The library's version, the same as its Windows version record. */
  int32_t versionMajor;
  int32_t versionMinor;
  int32_t versionPatch;
  int32_t versionBuild;
  /* "major.minor.patch.build". */
  const char* version;
  /* ZOOM_SIMD_ flags, and the same as a list such as "portable sse2 avx2 avx512". */
  int32_t simdLevels;
  const char* simdLevelNames;
  /* The FFmpeg headers the library was built against, as
   * "libavcodec 59.37.100, libavutil 57.28.100, libswscale 6.7.100". */
  const char* ffmpegVersion;
} ZoomLibraryInfo;

/*
 * The library's version and build configuration: a pointer to constant data
 * that lives as long as the library is loaded. Never NULL.
 */
ZOOM_API const ZoomLibraryInfo* GetZoomLibraryInfo(void);

#ifdef __cplusplus
}
#endif

#endif /* ZOOM_API_H */
