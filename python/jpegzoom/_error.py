# SPDX-License-Identifier: BSD-3-Clause
"""The exceptions: one base that carries the Status, and a kind of it for
arguments the library never serves and for memory."""
from typing import Optional

from ._types import Result, Status

# The arguments themselves are wrong: the same call can never succeed.
ARGUMENT_STATUSES = frozenset({
    Status.BAD_FRAME_SIZE, Status.BAD_SOURCE, Status.BAD_WINDOW, Status.BAD_RANGE,
    Status.BAD_FRAME_TARGET, Status.BAD_OUTPUT, Status.BAD_PICTURE_LIMIT, Status.BAD_SCAN_LIMIT})


class JpegZoomError(Exception):
    """A call that gave no JPEG, or, with strict=True, one whose Status is not OK.

    ``status`` says why; ``result`` is the whole Result (its ``jpeg`` is the
    stream for the strict case), or None when the package refused the
    arguments before calling the library."""

    def __init__(self, message: str, status: Status, result: Optional[Result] = None):
        super().__init__(message)
        self.status = status
        self.result = result


class JpegZoomValueError(JpegZoomError, ValueError):
    """Arguments the library never serves: a frame size, window, range, buffer
    or limit out of bounds (``status`` BAD_...)."""


class JpegZoomMemoryError(JpegZoomError, MemoryError):
    """The library could not get its working memory (Status.NO_MEMORY)."""


def error_for(message: str, status: Status, result: Optional[Result] = None) -> JpegZoomError:
    """The exception of the kind the status belongs to; the message ends with
    the status's name."""
    message = f"{message} ({status.name})"
    if status in ARGUMENT_STATUSES:
        return JpegZoomValueError(message, status, result)
    if status is Status.NO_MEMORY:
        return JpegZoomMemoryError(message, status, result)
    return JpegZoomError(message, status, result)
