# SPDX-License-Identifier: BSD-3-Clause
"""The library's statuses, ranges and layouts, FFmpeg's log levels, and the
result of a call."""
import enum
from typing import NamedTuple, Optional

from . import _jpegzoom

# Names and values come from zoom_api.h and FFmpeg's log.h, through the extension.
Status = enum.IntEnum("Status", _jpegzoom.STATUSES, module=__name__)
Status.__doc__ = "What a call ended with: 0 and above a stream was written, below 0 none."
Range = enum.IntEnum("Range", _jpegzoom.RANGES, module=__name__)
Range.__doc__ = "The range of the input's samples: FULL as JFIF has them, LIMITED as cameras send."
Layout = enum.IntEnum("Layout", _jpegzoom.LAYOUTS, module=__name__)
Layout.__doc__ = "How the source picture was laid out."
LogLevel = enum.IntEnum("LogLevel", _jpegzoom.LOG_LEVELS, module=__name__)
LogLevel.__doc__ = "FFmpeg's log levels, from QUIET (nothing) to TRACE (everything)."


class Result(NamedTuple):
    """A call's outcome: the JPEG as bytes (None on failure), its Status, the
    source picture's size and Layout, the window the zoom used, and the
    stream's length (on OUTPUT_TOO_SMALL, the length it would need)."""

    jpeg: Optional[bytes]
    status: Status
    picture_width: int
    picture_height: int
    picture_layout: Layout
    window_left: int
    window_top: int
    window_width: int
    jpeg_length: int

    def __repr__(self) -> str:
        jpeg = "None" if self.jpeg is None else f"<{len(self.jpeg)} bytes>"
        fields = [f"jpeg={jpeg}"] + [
            f"{name}={type(value).__name__}.{value.name}" if isinstance(value, enum.Enum)
            else f"{name}={value!r}" for name, value in zip(self._fields[1:], self[1:])]
        return f"Result({', '.join(fields)})"
