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

/* Python calls to zoom a JPEG or a YUY2 frame pass through one Call on the stack, which joins the
   request, the result and the malloc'ed output buffer. An entry point takes hold of its input
   buffers, prepare_call fills the request, the export runs without the GIL, and finish_call copies
   the stream into a bytes object and frees the output. Once prepare_call has returned 0,
   finish_call must follow, as nothing else frees that buffer. Module setup also publishes the
   header's constants as dictionaries. */
typedef struct {
  ZoomRequest request;
  ZoomResult result;
} Call;

/* Room for any stream of the frame's size; a size the library refuses gets
 * none and is refused by the call itself. */
static int prepare_call(Call *call, int width, int height, int crop_width, int left, int top,
                        int input_range) {
  /* Zero is the default of each option not set below, and it leaves outJpeg NULL, so that
     finish_call can free it even when no buffer was allocated. */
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
  /* outCapacity is 32 bits wide while the bound is 64, so the range is checked before the cast
     further down. */
  if (bound > 0 && bound <= INT32_MAX) {
    call->request.outJpeg = malloc((size_t)bound);
    if (call->request.outJpeg == NULL) {
      /* A Python exception is pending on this path and no memory is held, so callers skip
         finish_call and just return NULL. */
      PyErr_NoMemory();
      return -1;
    }
    call->request.outCapacity = (int32_t)bound;
  }
  return 0;
}

/* (jpeg or None, status, picture width, height, layout, window left, top,
 * width); releases the output buffer. */
static PyObject *finish_call(Call *call) {
  const ZoomResult *r = &call->result;
  /* Successes are 0 and above. A refusal such as ZOOM_STATUS_BAD_FRAME_SIZE (-4) is no exception
     here: it gives None with the status beside it. */
  PyObject *jpeg = r->status >= 0
                       ? PyBytes_FromStringAndSize((const char *)call->request.outJpeg,
                                                   r->jpegLength)
                       : Py_NewRef(Py_None);
  /* The bytes object has its own copy by now. Freeing before the NULL check covers the path where
     that copy could not be made. */
  free(call->request.outJpeg);
  if (jpeg == NULL) return NULL;
  /* N hands over the reference to jpeg instead of adding one, so no decref follows. */
  return Py_BuildValue("(Niiiiiii)", jpeg, r->status, r->pictureWidth, r->pictureHeight,
                       r->pictureLayout, r->windowLeft, r->windowTop, r->windowWidth);
}

static PyObject *zoom_jpeg(PyObject *self, PyObject *args) {
  Py_buffer data;
  int crop_width, width, height, left, top, input_range;
  long long max_picture_pixels;
  /* y* takes a contiguous bytes-like object and holds its buffer until PyBuffer_Release, which
     each path after this point has to reach. */
  if (!PyArg_ParseTuple(args, "y*iiiiiiL", &data, &crop_width, &width, &height, &left, &top,
                        &input_range, &max_picture_pixels))
    return NULL;
  PyObject *result = NULL;
  Call call;
  /* jpegSize is an int32_t: a length of 2147483648 would not survive the cast below. */
  if (data.len > INT32_MAX) {
    PyErr_SetString(PyExc_ValueError, "JPEG larger than 2 GiB");
  } else if (prepare_call(&call, width, height, crop_width, left, top, input_range) == 0) {
    call.request.jpegData = data.buf;
    call.request.jpegSize = (int32_t)data.len;
    call.request.maxPicturePixels = max_picture_pixels;
    /* No Python object may be touched until the GIL is back. The held buffer keeps the JPEG's
       memory in place meanwhile, though other threads can run. */
    Py_BEGIN_ALLOW_THREADS
    ZoomJPEGRegion(&call.request, &call.result);
    Py_END_ALLOW_THREADS
    result = finish_call(&call);
  }
  PyBuffer_Release(&data);
  return result;
}

/* zoomed_frame: None, True for in place, or a writable buffer. */
static PyObject *zoom_yuy2(PyObject *self, PyObject *args) {
  PyObject *frame_object, *zoomed_object;
  int crop_width, width, height, left, top, input_range;
  if (!PyArg_ParseTuple(args, "OiiiiiiO", &frame_object, &crop_width, &width, &height, &left,
                        &top, &input_range, &zoomed_object))
    return NULL;
  /* The test is for identity: 1 is not True, so it counts as a separate target and fails when its
     buffer is requested. */
  const int in_place = zoomed_object == Py_True;
  const int separate = !in_place && zoomed_object != Py_None;
  Py_buffer frame, zoomed;
  /* Zooming in place asks for a writable buffer, so a bytes object is refused here with an
     exception, before the library could write to it. */
  if (PyObject_GetBuffer(frame_object, &frame,
                         in_place ? PyBUF_C_CONTIGUOUS | PyBUF_WRITABLE : PyBUF_C_CONTIGUOUS) < 0)
    return NULL;
  if (separate &&
      PyObject_GetBuffer(zoomed_object, &zoomed, PyBUF_C_CONTIGUOUS | PyBUF_WRITABLE) < 0) {
    /* The frame's buffer is already held and would stay locked without this. */
    PyBuffer_Release(&frame);
    return NULL;
  }
  PyObject *result = NULL;
  Call call;
  if (prepare_call(&call, width, height, crop_width, left, top, input_range) == 0) {
    /* ZOOM_FRAME_NONE and SEPARATE only read the frame. */
    call.request.yuy2Data = frame.buf;
    /* The length goes along unchecked: for 4 x 2 pixels the library wants at least 16 bytes and
       answers ZOOM_STATUS_BAD_SOURCE for fewer. */
    call.request.yuy2Size = frame.len;
    call.request.zoomedFrameTarget =
        in_place ? ZOOM_FRAME_IN_PLACE : separate ? ZOOM_FRAME_SEPARATE : ZOOM_FRAME_NONE;
    if (separate) {
      call.request.zoomedFrame = zoomed.buf;
      call.request.zoomedFrameCapacity = zoomed.len;
    }
    Py_BEGIN_ALLOW_THREADS
    ZoomYUY2Region(&call.request, &call.result);
    Py_END_ALLOW_THREADS
    result = finish_call(&call);
  }
  /* zoomed is filled in only for a separate target; otherwise it is uninitialized and must not be
     released. */
  if (separate) PyBuffer_Release(&zoomed);
  PyBuffer_Release(&frame);
  return result;
}

static PyObject *max_jpeg_size(PyObject *self, PyObject *args) {
  int width, height;
  if (!PyArg_ParseTuple(args, "ii", &width, &height)) return NULL;
  return PyLong_FromLongLong(GetMaxJPEGSize(width, height));
}

static PyObject *library_info(PyObject *self, PyObject *unused) {
  const ZoomLibraryInfo *info = GetZoomLibraryInfo();
  /* The four version numbers become a nested tuple, and the strings are copied into Python
     objects. */
  return Py_BuildValue("{s:(iiii),s:s,s:i,s:s,s:s}", "version_numbers", info->versionMajor,
                       info->versionMinor, info->versionPatch, info->versionBuild, "version",
                       info->version, "simd_levels", info->simdLevels, "simd_level_names",
                       info->simdLevelNames, "ffmpeg_version", info->ffmpegVersion);
}

static PyMethodDef methods[] = {
    {"zoom_jpeg", zoom_jpeg, METH_VARARGS, NULL},
    {"zoom_yuy2", zoom_yuy2, METH_VARARGS, NULL},
    {"max_jpeg_size", max_jpeg_size, METH_VARARGS, NULL},
    {"library_info", library_info, METH_NOARGS, NULL},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef module = {
    PyModuleDef_HEAD_INIT, "jpegzoom._jpegzoom", NULL, -1, methods, NULL, NULL, NULL, NULL,
};

/* The header's values, for the Python enums. */
static int add_constants(PyObject *m, const char *name, const char *const *names,
                         const int *values, size_t count) {
  PyObject *dict = PyDict_New();
  if (dict == NULL) return -1;
  for (size_t i = 0; i < count; ++i) {
    PyObject *value = PyLong_FromLong(values[i]);
    if (value == NULL || PyDict_SetItemString(dict, names[i], value) < 0) {
      /* value is NULL when its creation failed, hence the X form. */
      Py_XDECREF(value);
      Py_DECREF(dict);
      return -1;
    }
    /* The dictionary took its own reference, so ours is dropped. */
    Py_DECREF(value);
  }
  /* PyModule_AddObject takes over the reference only when it succeeds; after a failure dict is
     still ours to release. */
  return PyModule_AddObject(m, name, dict) < 0 ? (Py_DECREF(dict), -1) : 0;
}

#define COUNT(array) (sizeof(array) / sizeof((array)[0]))

/* Names and values are paired by index, so a new status goes at the same position in both arrays. */
static const char *const status_names[] = {
    "OK", "DAMAGED_INPUT", "NO_PICTURE", "PICTURE_SMALLER", "PICTURE_LARGER",
    "BAD_REQUEST_SIZE", "BAD_RESULT_SIZE", "UNKNOWN_FIELDS", "BAD_FRAME_SIZE", "BAD_SOURCE",
    "BAD_WINDOW", "BAD_RANGE", "BAD_FRAME_TARGET", "BAD_OUTPUT", "BAD_PICTURE_LIMIT",
    "OUTPUT_TOO_SMALL", "PICTURE_TOO_LARGE", "NO_MEMORY"};
static const int status_values[] = {
    ZOOM_STATUS_OK, ZOOM_STATUS_DAMAGED_INPUT, ZOOM_STATUS_NO_PICTURE,
    ZOOM_STATUS_PICTURE_SMALLER, ZOOM_STATUS_PICTURE_LARGER, ZOOM_STATUS_BAD_REQUEST_SIZE,
    ZOOM_STATUS_BAD_RESULT_SIZE, ZOOM_STATUS_UNKNOWN_FIELDS, ZOOM_STATUS_BAD_FRAME_SIZE,
    ZOOM_STATUS_BAD_SOURCE, ZOOM_STATUS_BAD_WINDOW, ZOOM_STATUS_BAD_RANGE,
    ZOOM_STATUS_BAD_FRAME_TARGET, ZOOM_STATUS_BAD_OUTPUT, ZOOM_STATUS_BAD_PICTURE_LIMIT,
    ZOOM_STATUS_OUTPUT_TOO_SMALL, ZOOM_STATUS_PICTURE_TOO_LARGE, ZOOM_STATUS_NO_MEMORY};
static const char *const range_names[] = {"FULL", "LIMITED"};
static const int range_values[] = {ZOOM_RANGE_FULL, ZOOM_RANGE_LIMITED};
static const char *const layout_names[] = {"NONE", "YUY2", "YUV420", "YUV422",
                                           "GREY", "YUV444", "OTHER"};
static const int layout_values[] = {ZOOM_LAYOUT_NONE,   ZOOM_LAYOUT_YUY2,   ZOOM_LAYOUT_YUV420,
                                    ZOOM_LAYOUT_YUV422, ZOOM_LAYOUT_GREY,   ZOOM_LAYOUT_YUV444,
                                    ZOOM_LAYOUT_OTHER};

/* This catches a missing entry, but not two entries in a different order. */
_Static_assert(COUNT(status_names) == COUNT(status_values), "a status without a name");
_Static_assert(COUNT(range_names) == COUNT(range_values), "a range without a name");
_Static_assert(COUNT(layout_names) == COUNT(layout_values), "a layout without a name");

PyMODINIT_FUNC PyInit__jpegzoom(void) {
  PyObject *m = PyModule_Create(&module);
  if (m == NULL) return NULL;
  if (add_constants(m, "STATUSES", status_names, status_values, COUNT(status_values)) < 0 ||
      add_constants(m, "RANGES", range_names, range_values, COUNT(range_values)) < 0 ||
      add_constants(m, "LAYOUTS", layout_names, layout_values, COUNT(layout_values)) < 0) {
    Py_DECREF(m);
    return NULL;
  }
  return m;
}
