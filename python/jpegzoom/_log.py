# SPDX-License-Identifier: BSD-3-Clause
"""FFmpeg's messages of the package's calls, handed to Python's logging."""
import logging
from typing import Iterable, Tuple, Union

from . import _jpegzoom
from ._arguments import option
from ._types import LogLevel

LOGGER = logging.getLogger("jpegzoom.ffmpeg")

# The least severe FFmpeg level that each Python level takes.
_PYTHON_LEVELS = ((LogLevel.FATAL, logging.CRITICAL), (LogLevel.ERROR, logging.ERROR),
                  (LogLevel.WARNING, logging.WARNING), (LogLevel.INFO, logging.INFO))


def set_log_level(level: Union[LogLevel, str, int]) -> None:
    """Hands FFmpeg's messages of jpegzoom's calls at ``level`` and above
    (a LogLevel, its name such as "warning" in any case, or FFmpeg's value)
    to the logger "jpegzoom.ffmpeg". The default, "quiet", passes none; a
    call's outcome is in its Result's status either way.

    FFmpeg has one log callback per process. The package installs its own
    when it is imported: it takes what FFmpeg logs during jpegzoom's calls,
    and passes what anything else in the process logs through FFmpeg on to
    FFmpeg's default handler (stderr, at av_log_set_level's level). A host
    that sets its own FFmpeg callback after importing jpegzoom gets all
    messages, jpegzoom's included, and this level no longer applies."""
    _jpegzoom.set_log_level(int(option(LogLevel, "level", level)))


def log_level() -> LogLevel:
    """The level set_log_level set last (LogLevel.QUIET at first)."""
    return LogLevel(_jpegzoom.log_level())


def python_level(level: int) -> int:
    return next((python for ffmpeg, python in _PYTHON_LEVELS if level <= ffmpeg), logging.DEBUG)


def emit(messages: Iterable[Tuple[int, str]]) -> None:
    """Logs a call's messages; FFmpeg may write one line in several parts,
    and the line takes the level of its first."""
    line, line_level = "", 0
    for level, text in messages:
        if not line:
            line_level = level
        line += text
        if line.endswith("\n"):
            LOGGER.log(python_level(line_level), line.rstrip("\n"))
            line = ""
    if line:
        LOGGER.log(python_level(line_level), line)
