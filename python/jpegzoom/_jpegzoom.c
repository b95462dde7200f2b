/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * The C side of the jpegzoom package: argument checks, buffer access and the
 * library calls, which run without the GIL. Every call owns its working
 * memory, so calls from many threads need no lock of their own.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <stdlib.h>
#include <string.h>

#include <zoom_api.h>

/* What a call ended with; the Python side names them in jpegzoom.Status. */
enum {
  STATUS_OK = 0,
  STATUS_UNSUPPORTED_SIZE = 1,
  STATUS_NO_STREAM = 2,
};

static PyObject *JpegZoomError;

static PyObject *raise_status(int status, const char *message) {
  PyObject *args = Py_BuildValue("(si)", message, status);
  if (args == NULL) return NULL;
  PyObject *error = PyObject_Call(JpegZoomError, args, NULL);
  Py_DECREF(args);
  if (error == NULL) return NULL;
  PyErr_SetObject(JpegZoomError, error);
  Py_DECREF(error);
  return NULL;
}

/* Output room for any stream of the size; NULL with an exception set. */
static uint8_t *output_buffer(int32_t width, int32_t height, int32_t *capacity) {
  const int64_t bound = GetMaxJPEGSize(width, height);
  if (bound <= 0 || bound > INT32_MAX) {
    raise_status(STATUS_UNSUPPORTED_SIZE, "frame size not supported (the width must be even)");
    return NULL;
  }
  uint8_t *out = malloc((size_t)bound);
  if (out == NULL) {
    PyErr_NoMemory();
    return NULL;
  }
  *capacity = (int32_t)bound;
  return out;
}

static PyObject *result_bytes(uint8_t *out, int32_t length) {
  PyObject *result = length > 0 ? PyBytes_FromStringAndSize((const char *)out, length)
                                : raise_status(STATUS_NO_STREAM, "the library wrote no stream");
  free(out);
  return result;
}

static int check_window(int left, int top) {
  if (left != 0 || top != 0) {
    PyErr_SetString(PyExc_NotImplementedError,
                    "this build of the library zooms only windows at the top-left corner");
    return -1;
  }
  return 0;
}

static PyObject *zoom_jpeg(PyObject *self, PyObject *args, PyObject *kwargs) {
  static char *keywords[] = {"data", "crop_width", "width", "height", "left", "top", NULL};
  Py_buffer data;
  int crop_width, width, height, left = 0, top = 0;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "y*iii|$ii", keywords, &data, &crop_width,
                                   &width, &height, &left, &top))
    return NULL;
  PyObject *result = NULL;
  int32_t capacity = 0;
  uint8_t *out = NULL;
  if (check_window(left, top) < 0) goto done;
  if (data.len > INT32_MAX) {
    PyErr_SetString(PyExc_ValueError, "JPEG larger than 2 GiB");
    goto done;
  }
  out = output_buffer(width, height, &capacity);
  if (out == NULL) goto done;
  int32_t length;
  Py_BEGIN_ALLOW_THREADS
  length = ZoomJPEGEx(data.buf, crop_width, 0, (int32_t)data.len, out, capacity, width, height);
  Py_END_ALLOW_THREADS
  result = result_bytes(out, length);
done:
  PyBuffer_Release(&data);
  return result;
}

static PyObject *zoom_yuy2(PyObject *self, PyObject *args, PyObject *kwargs) {
  static char *keywords[] = {"frame", "crop_width", "width", "height", "left", "top",
                             "in_place", NULL};
  PyObject *frame_object;
  int crop_width, width, height, left = 0, top = 0, in_place = 0;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "Oiii|$iip", keywords, &frame_object,
                                   &crop_width, &width, &height, &left, &top, &in_place))
    return NULL;
  if (check_window(left, top) < 0) return NULL;
  Py_buffer frame;
  if (PyObject_GetBuffer(frame_object, &frame,
                         in_place ? PyBUF_C_CONTIGUOUS | PyBUF_WRITABLE : PyBUF_C_CONTIGUOUS) < 0)
    return NULL;
  PyObject *result = NULL;
  uint8_t *work = NULL;
  int32_t capacity = 0;
  uint8_t *out = output_buffer(width, height, &capacity);
  if (out == NULL) goto done;
  const Py_ssize_t frame_bytes = (Py_ssize_t)2 * width * height;
  if (frame.len != frame_bytes) {
    PyErr_Format(PyExc_ValueError, "a %d x %d YUY2 frame has %zd bytes, not %zd", width, height,
                 frame_bytes, frame.len);
    free(out);
    goto done;
  }
  /* The library zooms the frame it is given: the caller's only if asked. */
  work = in_place ? frame.buf : malloc((size_t)frame_bytes);
  if (work == NULL) {
    PyErr_NoMemory();
    free(out);
    goto done;
  }
  int32_t length;
  Py_BEGIN_ALLOW_THREADS
  if (!in_place) memcpy(work, frame.buf, (size_t)frame_bytes);
  length = ZoomYUY2Ex(work, crop_width, 0, out, capacity, width, height);
  Py_END_ALLOW_THREADS
  result = result_bytes(out, length);
done:
  if (!in_place) free(work);
  PyBuffer_Release(&frame);
  return result;
}

static PyObject *max_jpeg_size(PyObject *self, PyObject *args) {
  int width, height;
  if (!PyArg_ParseTuple(args, "ii", &width, &height)) return NULL;
  return PyLong_FromLongLong(GetMaxJPEGSize(width, height));
}

static PyMethodDef methods[] = {
    {"zoom_jpeg", (PyCFunction)(void (*)(void))zoom_jpeg, METH_VARARGS | METH_KEYWORDS,
     "zoom_jpeg(data, crop_width, width, height, *, left=0, top=0) -> bytes"},
    {"zoom_yuy2", (PyCFunction)(void (*)(void))zoom_yuy2, METH_VARARGS | METH_KEYWORDS,
     "zoom_yuy2(frame, crop_width, width, height, *, left=0, top=0, in_place=False) -> bytes"},
    {"max_jpeg_size", max_jpeg_size, METH_VARARGS,
     "max_jpeg_size(width, height) -> int: bound on any stream of that size, 0 if unsupported"},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef module = {
    PyModuleDef_HEAD_INIT, "jpegzoom._jpegzoom", NULL, -1, methods, NULL, NULL, NULL, NULL,
};

PyMODINIT_FUNC PyInit__jpegzoom(void) {
  PyObject *m = PyModule_Create(&module);
  if (m == NULL) return NULL;
  PyObject *jpegzoom = PyImport_ImportModule("jpegzoom._error");
  if (jpegzoom == NULL) goto fail;
  JpegZoomError = PyObject_GetAttrString(jpegzoom, "JpegZoomError");
  Py_DECREF(jpegzoom);
  if (JpegZoomError == NULL) goto fail;
  return m;
fail:
  Py_DECREF(m);
  return NULL;
}
