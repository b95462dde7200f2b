# SPDX-License-Identifier: BSD-3-Clause
"""The library's statuses, ranges and layouts, and the exception."""
import collections
import enum

from . import _jpegzoom

# Names and values come from zoom_api.h, through the extension.
Status = enum.IntEnum("Status", _jpegzoom.STATUSES, module=__name__)
Status.__doc__ = "What a call ended with: 0 and above a stream was written, below 0 none."
Range = enum.IntEnum("Range", _jpegzoom.RANGES, module=__name__)
Range.__doc__ = "The range of the input's samples: FULL as JFIF has them, LIMITED as cameras send."
Layout = enum.IntEnum("Layout", _jpegzoom.LAYOUTS, module=__name__)
Layout.__doc__ = "How the source picture was laid out."

Result = collections.namedtuple(
    "Result", "jpeg status picture_width picture_height picture_layout "
              "window_left window_top window_width")
Result.__doc__ = """A call's outcome: the JPEG as bytes (None on failure), its Status, the
source picture's size and Layout, and the window the zoom used."""


class JpegZoomError(Exception):
    """A call that gave no JPEG, or, with strict=True, one whose Status is not OK.

    ``status`` says why; ``result`` is the whole Result (its ``jpeg`` is the
    stream for the strict case)."""

    def __init__(self, result):
        status = Status(result.status)
        super().__init__(f"{status.name.lower().replace('_', ' ')} ({int(status)})")
        self.status = status
        self.result = result._replace(status=status, picture_layout=Layout(result.picture_layout))
