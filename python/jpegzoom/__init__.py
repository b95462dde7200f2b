# SPDX-License-Identifier: BSD-3-Clause
"""Zoom a window of a JPEG or a YUY2 frame to the full frame and get a JPEG.

``zoom_jpeg`` and ``zoom_yuy2`` take any object with the buffer protocol
(bytes, bytearray, memoryview, a C-contiguous numpy array), return the JPEG as
``bytes`` and raise ``JpegZoomError`` when they give none. They release the GIL
while the library works and may be called from many threads at once.
"""
from ._error import JpegZoomError, Status
from ._jpegzoom import max_jpeg_size, zoom_jpeg, zoom_yuy2

__all__ = ["JpegZoomError", "Status", "max_jpeg_size", "zoom_jpeg", "zoom_yuy2"]
