# SPDX-License-Identifier: BSD-3-Clause
"""Arguments checked and brought into the request's fields before the
library sees them: ints, enum options given by member, value or name, and
buffers of bytes."""
import enum
import operator
from typing import Optional, Type, TypeVar

from . import _jpegzoom
from ._error import error_for
from ._types import Status

INT32 = (-2**31, 2**31 - 1)
INT64 = (-2**63, 2**63 - 1)

E = TypeVar("E", bound=enum.IntEnum)


def integer(name: str, value: object) -> int:
    """value as an int; bool and types without __index__ are refused."""
    if isinstance(value, bool) or not hasattr(type(value), "__index__"):
        raise TypeError(f"{name} must be an int, not {type(value).__name__}")
    return operator.index(value)  # type: ignore[call-overload]


def clamped(value: int, bounds: tuple) -> int:
    """value inside the field's type: any value past its ends is refused by
    the library as the end itself is, and the message names the value given."""
    return min(max(value, bounds[0]), bounds[1])


def option(kind: Type[E], name: str, value: object, status: Optional[Status] = None) -> E:
    """A member of kind, given as one, as its value or as its name in any case."""
    names = ", ".join(repr(member.name.lower()) for member in kind)
    if isinstance(value, str):
        member = kind.__members__.get(value.upper())
        if member is None:
            message = f"{name}={value!r} is none of {names}"
            raise error_for(message, status) if status is not None else ValueError(message)
        return member
    number = integer(name, value) if not isinstance(value, kind) else value
    try:
        return kind(number)
    except ValueError:
        message = f"{name}={number} is none of {names} (or their values)"
        raise error_for(message, status) if status is not None else ValueError(message) from None


def byte_buffer(name: str, value: object, status: Status, writable: bool = False) -> memoryview:
    """value's bytes: a C-contiguous buffer of uint8 (writable if asked)."""
    try:
        view = memoryview(value)  # type: ignore[arg-type]
    except TypeError:
        raise TypeError(f"{name} must be a buffer (bytes, bytearray, memoryview, numpy array), "
                        f"not {type(value).__name__}") from None
    if view.itemsize != 1 or view.format.lstrip("@=<>!|") != "B":
        kind = f"dtype {value.dtype}" if hasattr(value, "dtype") else f"format {view.format!r}"
        raise TypeError(f"{name} must hold uint8 bytes, not {kind}")
    if writable and view.readonly:
        raise TypeError(f"{name} must be writable (a bytearray or numpy array), "
                        f"not a read-only {type(value).__name__}")
    if not view.c_contiguous:
        raise error_for(f"{name} is not C-contiguous: pass numpy.ascontiguousarray({name})",
                        status)
    return view


def yuy2_frame(name: str, value: object, width: int, height: int, status: Status,
               writable: bool = False) -> memoryview:
    """A YUY2 frame of exactly width x height pixels: 2 x width x height bytes,
    and where it has rows, (height, width, 2) or (height, 2 x width)."""
    view = byte_buffer(name, value, status, writable)
    if _jpegzoom.max_jpeg_size(width, height) == 0:
        return view  # a size the library refuses: the call says so
    shapes = {(height, width, 2), (height, 2 * width)}
    if view.ndim > 1 and view.shape not in shapes:
        raise error_for(f"{name} has shape {view.shape}; a {width} x {height} YUY2 frame is "
                        f"({height}, {width}, 2)", status)
    if view.nbytes != 2 * width * height:
        raise error_for(f"{name} holds {view.nbytes} bytes; a {width} x {height} YUY2 frame has "
                        f"2 x width x height = {2 * width * height}", status)
    return view
