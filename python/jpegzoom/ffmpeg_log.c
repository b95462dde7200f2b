/* SPDX-License-Identifier: BSD-3-Clause */
#include "ffmpeg_log.h"

#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>

#include <libavutil/log.h>

/* Routes FFmpeg's messages to the capture of the thread that logs them. log_capture_begin points a
   thread-local at the capture, gather stores formatted copies in it, and log_capture_end clears
   the pointer and builds the Python list. Threads share only the level, which is atomic, so the
   captures need no lock. */
static atomic_int gathered_level = AV_LOG_QUIET;
static _Thread_local LogCapture *current_capture;

/* Runs inside the library's call, without the GIL: no Python here. */
static void gather(void *context, int level, const char *format, va_list arguments) {
  LogCapture *capture = current_capture;
  if (capture == NULL) {
    av_log_default_callback(context, level, format, arguments);
    return;
  }
  level &= 0xff; /* the bits above carry a colour */
  /* Higher numbers are more verbose: at INFO (32) a WARNING (24) is kept and a DEBUG (48) skipped. */
  if (level > atomic_load_explicit(&gathered_level, memory_order_relaxed)) return;
  if (capture->count == LOG_CAPTURE_MAX_MESSAGES) {
    ++capture->dropped;
    return;
  }
  char line[1024];
  /* print_prefix lives in the capture because FFmpeg uses it to omit the prefix when a message
     continues an unfinished line. */
  if (av_log_format_line2(context, level, format, arguments, line, sizeof line,
                          &capture->print_prefix) < 0)
    return;
  char *text = strdup(line);
  if (text == NULL) {
    ++capture->dropped;
    return;
  }
  capture->levels[capture->count] = level;
  capture->texts[capture->count] = text;
  ++capture->count;
}

void log_capture_install(void) { av_log_set_callback(gather); }

void log_capture_set_level(int level) {
  atomic_store_explicit(&gathered_level, level, memory_order_relaxed);
}

int log_capture_level(void) {
  return atomic_load_explicit(&gathered_level, memory_order_relaxed);
}

void log_capture_begin(LogCapture *capture) {
  capture->count = 0;
  capture->dropped = 0;
  capture->print_prefix = 1;
  current_capture = capture;
}

PyObject *log_capture_end(LogCapture *capture) {
  current_capture = NULL;
  PyObject *messages = PyList_New(0);
  for (int i = 0; i < capture->count; ++i) {
    if (messages != NULL) {
      PyObject *message = Py_BuildValue("(is)", capture->levels[i], capture->texts[i]);
      /* After a failure the list is gone, but the loop runs on to free the remaining texts. */
      if (message == NULL || PyList_Append(messages, message) < 0) Py_CLEAR(messages);
      Py_XDECREF(message);
    }
    free(capture->texts[i]);
  }
  if (messages != NULL && capture->dropped > 0) {
    PyObject *dropped = PyUnicode_FromFormat("%d further FFmpeg messages dropped\n",
                                             capture->dropped);
    PyObject *message = dropped ? Py_BuildValue("(iN)", AV_LOG_WARNING, dropped) : NULL;
    if (message == NULL || PyList_Append(messages, message) < 0) Py_CLEAR(messages);
    Py_XDECREF(message);
  }
  return messages;
}
