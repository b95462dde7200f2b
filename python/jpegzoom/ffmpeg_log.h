/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * FFmpeg's log during the package's own calls: gathered on the calling thread
 * while the GIL is released, and handed to Python once it is held again.
 * FFmpeg has one log callback per process; what others log goes on to
 * FFmpeg's default handler.
 */
#ifndef JPEGZOOM_PYTHON_FFMPEG_LOG_H
#define JPEGZOOM_PYTHON_FFMPEG_LOG_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

enum { LOG_CAPTURE_MAX_MESSAGES = 256 };

typedef struct {
  int count;
  int dropped;
  int print_prefix;
  int levels[LOG_CAPTURE_MAX_MESSAGES];
  char *texts[LOG_CAPTURE_MAX_MESSAGES];
} LogCapture;

/* Makes the package's callback FFmpeg's. */
void log_capture_install(void);

/* The most verbose FFmpeg level (AV_LOG_QUIET .. AV_LOG_TRACE) gathered. */
void log_capture_set_level(int level);
int log_capture_level(void);

/* Between begin and end, FFmpeg's messages of this thread go to `capture`.
 * end needs the GIL: it gives a list of (level, text) and frees the texts,
 * also when it fails (NULL, with the exception set). */
void log_capture_begin(LogCapture *capture);
PyObject *log_capture_end(LogCapture *capture);

#endif
