# SPDX-License-Identifier: BSD-3-Clause
"""The exception the zoom functions raise, and the statuses it carries."""
import enum


class Status(enum.IntEnum):
    """Why a call gave no JPEG."""

    OK = 0
    UNSUPPORTED_SIZE = 1  # odd width, or a side outside 1..65535
    NO_STREAM = 2  # the library wrote no stream (memory, or a stream too long)


class JpegZoomError(Exception):
    """A call that gave no JPEG; ``status`` says why."""

    def __init__(self, message, status):
        super().__init__(message)
        self.status = Status(status)
