/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * The C side of the jpegzoom package: buffers in, one region export called
 * without the GIL, the stream and the result out. The statuses are turned into
 * exceptions in Python. Every call owns its working memory, so calls from many
 * threads need no lock.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <stdlib.h>
#include <string.h>

#include <zoom_api.h>

#include <libavutil/log.h>

#include "ffmpeg_log.h"

/* Exposes the zoom library to Python as an extension module. Each region call fills a Call on its
   own stack, runs one export with the GIL released and turns the outcome into a Python tuple. The
   order is prepare_call, the input fields, run_call, then finish_call, which frees the output
   buffer and closes the log capture that run_call opened. picture_size goes without an output
   buffer and closes the capture itself. The input buffers stay held until the export has returned.
   Module start-up publishes the header's constants as dicts and installs the log callback last. */
typedef struct {
  ZoomRequest request;
  ZoomResult result;
  LogCapture log;
  /* The output buffer could not be had: the call ends with NO_MEMORY, as
   * when the library's own memory runs out. */
  int no_output_memory;
} Call;

/* Room for any stream of the frame's size, up to the most one call can give:
 * past 2^31 - 1 bytes the bound is only a bound, and the stream itself may
 * still fit. A size the library refuses gets none and is refused by the call
 * itself. */
static void prepare_call(Call *call, int width, int height, int crop_width, int left, int top,
                         int input_range) {
  /* Zeroing comes first and gives the fields not set below a defined value: zoom_yuy2 leaves the
     JPEG fields at 0, and a call that never reaches the export still reports zeros for picture and
     window. */
  memset(call, 0, sizeof *call);
  call->request.size = sizeof call->request;
  call->result.size = sizeof call->result;
  call->request.width = width;
  call->request.height = height;
  call->request.cropWidth = crop_width;
  call->request.left = left;
  call->request.top = top;
  call->request.inputRange = input_range;
  const int64_t bound = GetMaxJPEGSize(width, height);
  if (bound > 0) {
    /* The capacity is held in 32 bits: a bound of 3,000,000,000 becomes 2,147,483,647, while one
       of 500,000 is used as it is. */
    const int32_t capacity = bound < INT32_MAX ? (int32_t)bound : INT32_MAX;
    call->request.outJpeg = malloc((size_t)capacity);
    /* A failed allocation is only noted here and run_call reports it. The flag stays 0 when the
       bound was not positive, so the export then runs with a null buffer and gives its own status. */
    call->no_output_memory = call->request.outJpeg == NULL;
    call->request.outCapacity = call->no_output_memory ? 0 : capacity;
  }
}

typedef int32_t (*Export)(const ZoomRequest *, ZoomResult *);

static void run_call(Call *call, Export export) {
  /* Opened before the early return too, since the callers end the capture whatever happened.
     Releasing the GIL does not move the call to another thread, so the thread's capture stays the
     right one. */
  log_capture_begin(&call->log);
  if (call->no_output_memory) {
    call->result.status = ZOOM_STATUS_NO_MEMORY;
    return;
  }
  Py_BEGIN_ALLOW_THREADS
  export(&call->request, &call->result);
  Py_END_ALLOW_THREADS
}

/* (jpeg or None, status, jpeg length, picture width, height, layout, window
 * left, top, width, FFmpeg's messages); releases the output buffer. */
static PyObject *finish_call(Call *call) {
  const ZoomResult *r = &call->result;
  /* Needed on success and failure alike: it frees the message texts and detaches the capture from
     the thread before the Call goes out of scope. */
  PyObject *messages = log_capture_end(&call->log);
  /* Zero and positive statuses come with a stream, negative ones give None. The bytes object is a
     copy, so it must be made before the buffer is freed. */
  PyObject *jpeg = r->status >= 0
                       ? PyBytes_FromStringAndSize((const char *)call->request.outJpeg,
                                                   r->jpegLength)
                       : Py_NewRef(Py_None);
  free(call->request.outJpeg);
  if (jpeg == NULL || messages == NULL) {
    Py_XDECREF(jpeg);
    Py_XDECREF(messages);
    return NULL;
  }
  /* The N codes hand over the references to jpeg and messages, so neither is released here. */
  return Py_BuildValue("(NiiiiiiiiN)", jpeg, r->status, r->jpegLength, r->pictureWidth,
                       r->pictureHeight, r->pictureLayout, r->windowLeft, r->windowTop,
                       r->windowWidth, messages);
}

PyDoc_STRVAR(zoom_jpeg_doc,
"zoom_jpeg($module, data, crop_width, width, height, left, top, input_range,\n"
"          max_picture_pixels, max_scans, /)\n"
"--\n"
"\n"
"ZoomJPEGRegion on the JPEG in the contiguous buffer `data`, without the GIL.\n"
"\n"
"Every argument after data is an int the caller has checked and brought into\n"
"the request field's range. Returns (jpeg or None, status, jpeg_length,\n"
"picture_width, picture_height, picture_layout, window_left, window_top,\n"
"window_width, messages), messages being FFmpeg's (level, text) pairs of the\n"
"call. jpegzoom.zoom_jpeg_result is the checked form.");

static PyObject *zoom_jpeg(PyObject *self, PyObject *args) {
  Py_buffer data;
  int crop_width, width, height, left, top, input_range, max_scans;
  long long max_picture_pixels;
  /* y* holds the object's buffer until PyBuffer_Release. When parsing fails nothing is held, so
     returning at once is enough. */
  if (!PyArg_ParseTuple(args, "y*iiiiiiLi", &data, &crop_width, &width, &height, &left, &top,
                        &input_range, &max_picture_pixels, &max_scans))
    return NULL;
  PyObject *result = NULL;
  Call call;
  /* The length is narrowed to 32 bits below, so 2,147,483,647 bytes is the most that passes. A
     longer input skips the whole call: there is no output buffer to free and no capture to end,
     and result stays NULL with the ValueError set. */
  if (data.len > INT32_MAX) {
    PyErr_SetString(PyExc_ValueError, "JPEG larger than 2 GiB");
  } else {
    prepare_call(&call, width, height, crop_width, left, top, input_range);
    call.request.jpegData = data.buf;
    call.request.jpegSize = (int32_t)data.len;
    call.request.maxPicturePixels = max_picture_pixels;
    call.request.maxScans = max_scans;
    run_call(&call, ZoomJPEGRegion);
    result = finish_call(&call);
  }
  /* Released only after the export: while the buffer is held, another thread cannot resize an
     object such as a bytearray under the running call. */
  PyBuffer_Release(&data);
  return result;
}

PyDoc_STRVAR(zoom_yuy2_doc,
"zoom_yuy2($module, frame, crop_width, width, height, left, top, input_range,\n"
"          zoomed_frame, /)\n"
"--\n"
"\n"
"ZoomYUY2Region on the contiguous buffer `frame`, without the GIL.\n"
"\n"
"zoomed_frame is None (the frame is only read), True (zoomed in place: the\n"
"frame must be writable) or a writable buffer that receives the zoomed frame.\n"
"Returns what _jpegzoom.zoom_jpeg does. jpegzoom.zoom_yuy2_result is the\n"
"checked form.");

static PyObject *zoom_yuy2(PyObject *self, PyObject *args) {
  PyObject *frame_object, *zoomed_object;
  int crop_width, width, height, left, top, input_range;
  if (!PyArg_ParseTuple(args, "OiiiiiiO", &frame_object, &crop_width, &width, &height, &left,
                        &top, &input_range, &zoomed_object))
    return NULL;
  /* Compared by identity, so only the True object selects in place. A value such as 1 counts as a
     separate target and fails at the buffer request. */
  const int in_place = zoomed_object == Py_True;
  const int separate = !in_place && zoomed_object != Py_None;
  Py_buffer frame, zoomed;
  if (PyObject_GetBuffer(frame_object, &frame,
                         in_place ? PyBUF_C_CONTIGUOUS | PyBUF_WRITABLE : PyBUF_C_CONTIGUOUS) < 0)
    return NULL;
  if (separate &&
      PyObject_GetBuffer(zoomed_object, &zoomed, PyBUF_C_CONTIGUOUS | PyBUF_WRITABLE) < 0) {
    PyBuffer_Release(&frame);
    return NULL;
  }
  Call call;
  prepare_call(&call, width, height, crop_width, left, top, input_range);
  /* ZOOM_FRAME_NONE and SEPARATE only read the frame. */
  call.request.yuy2Data = frame.buf;
  call.request.yuy2Size = frame.len;
  call.request.zoomedFrameTarget =
      in_place ? ZOOM_FRAME_IN_PLACE : separate ? ZOOM_FRAME_SEPARATE : ZOOM_FRAME_NONE;
  if (separate) {
    call.request.zoomedFrame = zoomed.buf;
    call.request.zoomedFrameCapacity = zoomed.len;
  }
  run_call(&call, ZoomYUY2Region);
  PyObject *result = finish_call(&call);
  /* Guarded because zoomed is filled only in the separate mode. */
  if (separate) PyBuffer_Release(&zoomed);
  PyBuffer_Release(&frame);
  return result;
}

PyDoc_STRVAR(picture_size_doc,
"picture_size($module, data, /)\n"
"--\n"
"\n"
"The size the JPEG in `data` declares, read by the library's own frame header\n"
"walk: (status, width, height, messages), 0 x 0 when it holds no picture.\n"
"\n"
"It asks ZoomJPEGRegion for a 2 x 2 frame with a limit of one pixel and no\n"
"output, so a JPEG of more than one pixel is refused before it is decoded\n"
"(PICTURE_TOO_LARGE, with the declared size) and a one-pixel JPEG costs a\n"
"one-pixel decode.");

static PyObject *picture_size(PyObject *self, PyObject *args) {
  Py_buffer data;
  if (!PyArg_ParseTuple(args, "y*", &data)) return NULL;
  PyObject *result = NULL;
  Call call;
  if (data.len > INT32_MAX) {
    PyErr_SetString(PyExc_ValueError, "JPEG larger than 2 GiB");
  } else {
    /* prepare_call is not used because it would allocate an output buffer. no_output_memory stays
       0, so run_call goes on to the export with a null buffer of capacity 0. */
    memset(&call, 0, sizeof call);
    call.request.size = sizeof call.request;
    call.result.size = sizeof call.result;
    call.request.width = call.request.height = call.request.cropWidth = 2;
    call.request.jpegData = data.buf;
    call.request.jpegSize = (int32_t)data.len;
    call.request.maxPicturePixels = 1;
    run_call(&call, ZoomJPEGRegion);
    /* Stands in for finish_call, as there is no stream to copy or free. If it fails, result stays
       NULL with the exception set. */
    PyObject *messages = log_capture_end(&call.log);
    if (messages != NULL)
      result = Py_BuildValue("(iiiN)", call.result.status, call.result.pictureWidth,
                             call.result.pictureHeight, messages);
  }
  PyBuffer_Release(&data);
  return result;
}

PyDoc_STRVAR(max_jpeg_size_doc,
"max_jpeg_size($module, width, height, /)\n"
"--\n"
"\n"
"GetMaxJPEGSize: the longest stream any width x height picture gives, 0 for\n"
"sizes the library refuses.");

static PyObject *max_jpeg_size(PyObject *self, PyObject *args) {
  int width, height;
  if (!PyArg_ParseTuple(args, "ii", &width, &height)) return NULL;
  /* The 64-bit value is passed on whole, so a bound beyond 2^31 - 1 reaches Python unclipped,
     unlike the capacity in prepare_call. */
  return PyLong_FromLongLong(GetMaxJPEGSize(width, height));
}

PyDoc_STRVAR(library_info_doc,
"library_info($module, /)\n"
"--\n"
"\n"
"GetZoomLibraryInfo as a dict: version_numbers, version, simd_levels,\n"
"simd_level_names and ffmpeg_version.");

static PyObject *library_info(PyObject *self, PyObject *unused) {
  /* Points at the library's constant data, so nothing is freed; Py_BuildValue copies the strings
     into new Python objects. */
  const ZoomLibraryInfo *info = GetZoomLibraryInfo();
  return Py_BuildValue("{s:(iiii),s:s,s:i,s:s,s:s}", "version_numbers", info->versionMajor,
                       info->versionMinor, info->versionPatch, info->versionBuild, "version",
                       info->version, "simd_levels", info->simdLevels, "simd_level_names",
                       info->simdLevelNames, "ffmpeg_version", info->ffmpegVersion);
}

PyDoc_STRVAR(set_log_level_doc,
"set_log_level($module, level, /)\n"
"--\n"
"\n"
"The most verbose FFmpeg level (AV_LOG_QUIET, -8, .. AV_LOG_TRACE, 56) whose\n"
"messages the package's calls hand back; LOG_LEVELS names them.");

static PyObject *set_log_level(PyObject *self, PyObject *args) {
  int level;
  if (!PyArg_ParseTuple(args, "i", &level)) return NULL;
  /* The level is shared by the process, so it also affects calls already running on other threads. */
  log_capture_set_level(level);
  Py_RETURN_NONE;
}

PyDoc_STRVAR(log_level_doc,
"log_level($module, /)\n"
"--\n"
"\n"
"The FFmpeg level set_log_level set last (AV_LOG_QUIET at first).");

static PyObject *log_level(PyObject *self, PyObject *unused) {
  return PyLong_FromLong(log_capture_level());
}

static PyMethodDef methods[] = {
    {"zoom_jpeg", zoom_jpeg, METH_VARARGS, zoom_jpeg_doc},
    {"zoom_yuy2", zoom_yuy2, METH_VARARGS, zoom_yuy2_doc},
    {"picture_size", picture_size, METH_VARARGS, picture_size_doc},
    {"max_jpeg_size", max_jpeg_size, METH_VARARGS, max_jpeg_size_doc},
    {"library_info", library_info, METH_NOARGS, library_info_doc},
    {"set_log_level", set_log_level, METH_VARARGS, set_log_level_doc},
    {"log_level", log_level, METH_NOARGS, log_level_doc},
    {NULL, NULL, 0, NULL},
};

PyDoc_STRVAR(module_doc,
"The C side of the jpegzoom package: the library's exports on buffers the\n"
"package has checked. Use the functions of jpegzoom itself.");

/* The -1 says that the module keeps global state, here the log level and FFmpeg's callback, so it
   does not support sub-interpreters. */
static struct PyModuleDef module = {
    PyModuleDef_HEAD_INIT, "jpegzoom._jpegzoom", module_doc, -1, methods, NULL, NULL, NULL, NULL,
};

/* The header's values, for the Python enums. */
static int add_constants(PyObject *m, const char *name, const char *const *names,
                         const int *values, size_t count) {
  PyObject *dict = PyDict_New();
  if (dict == NULL) return -1;
  for (size_t i = 0; i < count; ++i) {
    PyObject *value = PyLong_FromLong(values[i]);
    /* PyDict_SetItemString takes its own reference, so value is released after success as well as
       after failure. */
    if (value == NULL || PyDict_SetItemString(dict, names[i], value) < 0) {
      Py_XDECREF(value);
      Py_DECREF(dict);
      return -1;
    }
    Py_DECREF(value);
  }
  /* PyModule_AddObject takes over the reference to dict only when it succeeds; after a failure it
     is still owned here. */
  return PyModule_AddObject(m, name, dict) < 0 ? (Py_DECREF(dict), -1) : 0;
}

#define COUNT(array) (sizeof(array) / sizeof((array)[0]))

/* Names and values pair up by position: index 2 joins NO_PICTURE to ZOOM_STATUS_NO_PICTURE. A new
   status goes at the same place in both arrays, as the assertions below compare lengths, not
   order. */
static const char *const status_names[] = {
    "OK", "DAMAGED_INPUT", "NO_PICTURE", "PICTURE_SMALLER", "PICTURE_LARGER",
    "BAD_REQUEST_SIZE", "BAD_RESULT_SIZE", "UNKNOWN_FIELDS", "BAD_FRAME_SIZE", "BAD_SOURCE",
    "BAD_WINDOW", "BAD_RANGE", "BAD_FRAME_TARGET", "BAD_OUTPUT", "BAD_PICTURE_LIMIT",
    "OUTPUT_TOO_SMALL", "PICTURE_TOO_LARGE", "NO_MEMORY", "TOO_MANY_SCANS", "BAD_SCAN_LIMIT"};
static const int status_values[] = {
    ZOOM_STATUS_OK, ZOOM_STATUS_DAMAGED_INPUT, ZOOM_STATUS_NO_PICTURE,
    ZOOM_STATUS_PICTURE_SMALLER, ZOOM_STATUS_PICTURE_LARGER, ZOOM_STATUS_BAD_REQUEST_SIZE,
    ZOOM_STATUS_BAD_RESULT_SIZE, ZOOM_STATUS_UNKNOWN_FIELDS, ZOOM_STATUS_BAD_FRAME_SIZE,
    ZOOM_STATUS_BAD_SOURCE, ZOOM_STATUS_BAD_WINDOW, ZOOM_STATUS_BAD_RANGE,
    ZOOM_STATUS_BAD_FRAME_TARGET, ZOOM_STATUS_BAD_OUTPUT, ZOOM_STATUS_BAD_PICTURE_LIMIT,
    ZOOM_STATUS_OUTPUT_TOO_SMALL, ZOOM_STATUS_PICTURE_TOO_LARGE, ZOOM_STATUS_NO_MEMORY,
    ZOOM_STATUS_TOO_MANY_SCANS, ZOOM_STATUS_BAD_SCAN_LIMIT};
static const char *const range_names[] = {"FULL", "LIMITED"};
static const int range_values[] = {ZOOM_RANGE_FULL, ZOOM_RANGE_LIMITED};
static const char *const log_level_names[] = {"QUIET", "PANIC",   "FATAL", "ERROR", "WARNING",
                                              "INFO",  "VERBOSE", "DEBUG", "TRACE"};
static const int log_level_values[] = {AV_LOG_QUIET, AV_LOG_PANIC,   AV_LOG_FATAL,
                                       AV_LOG_ERROR, AV_LOG_WARNING, AV_LOG_INFO,
                                       AV_LOG_VERBOSE, AV_LOG_DEBUG,  AV_LOG_TRACE};
static const char *const layout_names[] = {"NONE", "YUY2", "YUV420", "YUV422",
                                           "GREY", "YUV444", "OTHER"};
static const int layout_values[] = {ZOOM_LAYOUT_NONE,   ZOOM_LAYOUT_YUY2,   ZOOM_LAYOUT_YUV420,
                                    ZOOM_LAYOUT_YUV422, ZOOM_LAYOUT_GREY,   ZOOM_LAYOUT_YUV444,
                                    ZOOM_LAYOUT_OTHER};

_Static_assert(COUNT(status_names) == COUNT(status_values), "a status without a name");
_Static_assert(COUNT(range_names) == COUNT(range_values), "a range without a name");
_Static_assert(COUNT(log_level_names) == COUNT(log_level_values), "a log level without a name");
_Static_assert(COUNT(layout_names) == COUNT(layout_values), "a layout without a name");

PyMODINIT_FUNC PyInit__jpegzoom(void) {
  PyObject *m = PyModule_Create(&module);
  if (m == NULL) return NULL;
  if (add_constants(m, "STATUSES", status_names, status_values, COUNT(status_values)) < 0 ||
      add_constants(m, "RANGES", range_names, range_values, COUNT(range_values)) < 0 ||
      add_constants(m, "LAYOUTS", layout_names, layout_values, COUNT(layout_values)) < 0 ||
      add_constants(m, "LOG_LEVELS", log_level_names, log_level_values,
                    COUNT(log_level_values)) < 0) {
    Py_DECREF(m);
    return NULL;
  }
  /* Last, so that a failed import leaves FFmpeg's process-wide callback as it was. */
  log_capture_install();
  return m;
}
