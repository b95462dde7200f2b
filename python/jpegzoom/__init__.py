# SPDX-License-Identifier: BSD-3-Clause
"""Zoom a window of a JPEG or a YUY2 frame to the full frame and get a JPEG.

The functions take any buffer of uint8 bytes (bytes, bytearray, memoryview,
a C-contiguous numpy array), return the JPEG as ``bytes`` and raise
``JpegZoomError``, which carries the library's ``Status``, when they give
none: ``JpegZoomValueError`` (also a ValueError) for arguments the library
never serves, ``JpegZoomMemoryError`` (also a MemoryError) when it ran out of
memory, and TypeError for arguments of the wrong type. They release the GIL
while the library works and may be called from many threads at once; do not
change a buffer while a call reads it.

FFmpeg's log is quiet during the package's calls unless set_log_level asks
for it (its docstring says how the package shares FFmpeg's one log callback).
"""
import sys
from typing import Any, Mapping, Optional, Tuple, Union, cast

from . import _jpegzoom
from ._arguments import INT32, INT64, byte_buffer, clamped, integer, option, yuy2_frame
from ._error import JpegZoomError, JpegZoomMemoryError, JpegZoomValueError, error_for
from ._log import emit, log_level, set_log_level
from ._messages import explain
from ._types import Layout, LogLevel, Range, Result, Status

__all__ = ["JpegZoomError", "JpegZoomMemoryError", "JpegZoomValueError", "Layout", "LogLevel",
           "Range", "Result", "Status", "library_info", "log_level", "max_jpeg_size",
           "set_log_level", "zoom_jpeg", "zoom_jpeg_result", "zoom_yuy2", "zoom_yuy2_result"]

if sys.version_info >= (3, 12):
    from collections.abc import Buffer
else:
    Buffer = Any  # anything with the buffer protocol

RangeOption = Union[Range, str, int]


def _checked(raw: Tuple[Any, ...], call: Mapping[str, int], strict: bool) -> Result:
    jpeg, status, length, width, height, layout, left, top, crop_width, messages = raw
    emit(messages)
    result = Result(jpeg, Status(status), width, height, Layout(layout), left, top, crop_width,
                    length)
    if result.status < 0 or (strict and result.status is not Status.OK):
        raise error_for(explain(result.status, call, result), result.status, result)
    return result


def _integers(**named: object) -> dict:
    return {name: integer(name, value) for name, value in named.items()}


def _int32(call: Mapping[str, int], *names: str) -> Tuple[int, ...]:
    return tuple(clamped(call[name], INT32) for name in names)


def _picture_size(data: memoryview) -> Tuple[int, int]:
    _, width, height, messages = _jpegzoom.picture_size(data)
    emit(messages)
    if width <= 0 or height <= 0:
        raise error_for("the JPEG holds no picture, so its size is unknown: give width and "
                        "height", Status.NO_PICTURE)
    return width, height


def zoom_jpeg_result(data: Buffer, crop_width: int, width: Optional[int] = None,
                     height: Optional[int] = None, *, left: int = 0, top: int = 0,
                     input_range: RangeOption = Range.FULL, max_picture_pixels: int = 0,
                     max_scans: int = 0, strict: bool = False) -> Result:
    """Decodes the JPEG ``data``, stretches the window of ``crop_width`` pixels
    whose top-left pixel is (``left``, ``top``) over the ``width`` x ``height``
    frame and encodes it. A width or height left out is the JPEG's own, from
    its frame header. ``input_range`` is a Range or its name ("limited").
    ``max_picture_pixels`` caps the size a JPEG may declare (0: the library's
    default) and ``max_scans`` the scans it may hold (0: the default, 100,
    more than cameras and encoders write; each scan of a progressive JPEG is
    a pass over the picture). Returns a Result; a stream that holds no picture gives a black
    frame and Status.NO_PICTURE, unless ``strict``, which raises for every
    status but OK."""
    call = _integers(crop_width=crop_width, left=left, top=top,
                     max_picture_pixels=max_picture_pixels, max_scans=max_scans)
    range_ = option(Range, "input_range", input_range, Status.BAD_RANGE)
    view = byte_buffer("data", data, Status.BAD_SOURCE)
    if view.nbytes > INT32[1]:
        raise error_for(f"data holds {view.nbytes} bytes, more than the {INT32[1]} a JPEG may "
                        "have", Status.BAD_SOURCE)
    if width is None or height is None:
        picture_width, picture_height = _picture_size(view)
        if width is None and picture_width % 2:
            raise error_for(
                f"the JPEG is {picture_width} x {picture_height} and a frame's width must be "
                f"even: give width={max(picture_width - 1, 2)} to zoom it", Status.BAD_FRAME_SIZE)
        width = picture_width if width is None else width
        height = picture_height if height is None else height
    call.update(_integers(width=width, height=height))
    raw = _jpegzoom.zoom_jpeg(view, *_int32(call, "crop_width", "width", "height", "left", "top"),
                              int(range_), clamped(call["max_picture_pixels"], INT64),
                              *_int32(call, "max_scans"))
    return _checked(raw, call, strict)


def zoom_jpeg(data: Buffer, crop_width: int, width: Optional[int] = None,
              height: Optional[int] = None, **options: Any) -> bytes:
    """zoom_jpeg_result(...).jpeg: the JPEG as bytes. Takes the same keywords
    (left, top, input_range, max_picture_pixels, max_scans, strict)."""
    # A call without a stream has raised.
    return cast(bytes, zoom_jpeg_result(data, crop_width, width, height, **options).jpeg)


def zoom_yuy2_result(frame: Buffer, crop_width: int, width: int, height: int, *, left: int = 0,
                     top: int = 0, input_range: RangeOption = Range.FULL,
                     zoomed_frame: Optional[Buffer] = None, in_place: bool = False) -> Result:
    """Zooms the window of the packed YUY2 ``frame`` (exactly 2 x width x height
    bytes, Y U Y V per pixel pair; an array shaped (height, width, 2) or
    (height, 2 x width)) and encodes it. The frame is only read, unless
    ``in_place`` (it then holds the zoomed picture, and must be writable) or a
    writable ``zoomed_frame`` of the frame's size is given to receive it.
    ``input_range`` is a Range or its name ("limited"). Returns a Result."""
    if in_place and zoomed_frame is not None:
        raise ValueError("in_place and zoomed_frame exclude each other")
    call = _integers(crop_width=crop_width, width=width, height=height, left=left, top=top)
    crop_width_, width_, height_, left_, top_ = _int32(call, "crop_width", "width", "height",
                                                       "left", "top")
    range_ = option(Range, "input_range", input_range, Status.BAD_RANGE)
    source = yuy2_frame("frame", frame, width_, height_, Status.BAD_SOURCE, writable=in_place)
    target: Any = True if in_place else zoomed_frame
    if zoomed_frame is not None:
        target = yuy2_frame("zoomed_frame", zoomed_frame, width_, height_,
                            Status.BAD_FRAME_TARGET, writable=True)
    raw = _jpegzoom.zoom_yuy2(source, crop_width_, width_, height_, left_, top_, int(range_),
                              target)
    return _checked(raw, call, False)


def zoom_yuy2(frame: Buffer, crop_width: int, width: int, height: int, **options: Any) -> bytes:
    """zoom_yuy2_result(...).jpeg: the JPEG as bytes. Takes the same keywords
    (left, top, input_range, zoomed_frame, in_place)."""
    # A call without a stream has raised.
    return cast(bytes, zoom_yuy2_result(frame, crop_width, width, height, **options).jpeg)


def max_jpeg_size(width: int, height: int) -> int:
    """The longest stream any picture of that size gives; 0 for sizes the library refuses."""
    return _jpegzoom.max_jpeg_size(clamped(integer("width", width), INT32),
                                   clamped(integer("height", height), INT32))


def library_info() -> dict:
    """The loaded library's version, SIMD levels and the FFmpeg it was built against."""
    return _jpegzoom.library_info()
