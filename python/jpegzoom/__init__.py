# SPDX-License-Identifier: BSD-3-Clause
"""Zoom a window of a JPEG or a YUY2 frame to the full frame and get a JPEG.

The functions take any object with the buffer protocol (bytes, bytearray,
memoryview, a C-contiguous numpy array), return the JPEG as ``bytes`` and
raise ``JpegZoomError``, which carries the library's ``Status``, when they give
none. They release the GIL while the library works and may be called from
many threads at once; do not change a buffer while a call reads it.
"""
from . import _jpegzoom
from ._error import JpegZoomError, Layout, Range, Result, Status

__all__ = ["JpegZoomError", "Layout", "Range", "Result", "Status", "library_info",
           "max_jpeg_size", "zoom_jpeg", "zoom_jpeg_result", "zoom_yuy2", "zoom_yuy2_result"]


def _checked(raw, strict):
    result = Result(*raw)
    if result.status < 0 or (strict and result.status != Status.OK):
        raise JpegZoomError(result)
    return result._replace(status=Status(result.status), picture_layout=Layout(result.picture_layout))


def zoom_jpeg_result(data, crop_width, width, height, *, left=0, top=0, input_range=Range.FULL,
                     max_picture_pixels=0, strict=False):
    """Decodes the JPEG ``data``, stretches the window of ``crop_width`` pixels
    whose top-left pixel is (``left``, ``top``) over the ``width`` x ``height``
    frame and encodes it. ``max_picture_pixels`` caps the size a JPEG may
    declare (0: the library's default). Returns a Result; a stream that holds
    no picture gives a black frame and Status.NO_PICTURE, unless ``strict``,
    which raises for every status but OK."""
    return _checked(_jpegzoom.zoom_jpeg(data, crop_width, width, height, left, top,
                                        int(input_range), max_picture_pixels), strict)


def zoom_jpeg(data, crop_width, width, height, **options):
    """zoom_jpeg_result(...).jpeg: the JPEG as bytes."""
    return zoom_jpeg_result(data, crop_width, width, height, **options).jpeg


def zoom_yuy2_result(frame, crop_width, width, height, *, left=0, top=0, input_range=Range.FULL,
                     zoomed_frame=None, in_place=False):
    """Zooms the window of the packed YUY2 ``frame`` (2 x width x height bytes,
    Y U Y V per pixel pair) and encodes it. The frame is only read, unless
    ``in_place`` (it then holds the zoomed picture, and must be writable) or a
    writable ``zoomed_frame`` of 2 x width x height bytes is given to receive
    it. Returns a Result."""
    if in_place and zoomed_frame is not None:
        raise ValueError("in_place and zoomed_frame exclude each other")
    target = True if in_place else zoomed_frame
    return _checked(_jpegzoom.zoom_yuy2(frame, crop_width, width, height, left, top,
                                        int(input_range), target), False)


def zoom_yuy2(frame, crop_width, width, height, **options):
    """zoom_yuy2_result(...).jpeg: the JPEG as bytes."""
    return zoom_yuy2_result(frame, crop_width, width, height, **options).jpeg


def max_jpeg_size(width, height):
    """The longest stream any picture of that size gives; 0 for sizes the library refuses."""
    return _jpegzoom.max_jpeg_size(width, height)


def library_info():
    """The loaded library's version, SIMD levels and the FFmpeg it was built against."""
    return _jpegzoom.library_info()
