# SPDX-License-Identifier: BSD-3-Clause
"""What a status means for the call's own arguments, in words that name them.

The library decides; these only explain its rules (zoom_api.h), so that a
refusal says which argument and value broke which one."""
from typing import Mapping

from ._types import Result, Status

LARGEST_STREAM = 2**31 - 1


def frame_size(width: int, height: int) -> str:
    if not 1 <= width <= 65535:
        return f"width={width} is outside 2..65534"
    if width % 2:
        return f"width={width} is odd: YUY2 pairs pixels, so the frame's width must be even"
    if not 1 <= height <= 65535:
        return f"height={height} is outside 1..65535"
    return f"a {width} x {height} frame is too large: its planes pass 2^31 - 1 bytes"


def window(width: int, height: int, crop_width: int, left: int, top: int) -> str:
    if not 0 <= left < width:
        return f"left={left} is outside the frame 0..{width - 1}"
    if not 0 <= top < height:
        return f"top={top} is outside the frame 0..{height - 1}"
    if crop_width < 0:
        return f"crop_width={crop_width} is negative"
    even_left = left - left % 2
    if even_left + crop_width > width:
        return (f"crop_width={crop_width} from left={left} passes the frame's width {width} "
                f"(at most {width - even_left} fits)")
    return (f"crop_width={crop_width} from top={top} passes the frame's height {height}: the "
            f"window is crop_width x {height} / {width} rows high "
            f"(at most crop_width={(height - top) * width // height} fits)")


def picture(result: Result) -> str:
    return f"{result.picture_width} x {result.picture_height}"


def explain(status: Status, call: Mapping[str, int], result: Result) -> str:
    """The message of a call that ended with `status`; `call` holds the
    arguments by name (width, height, crop_width, left, top, and for a JPEG
    max_picture_pixels and max_scans)."""
    width, height = call["width"], call["height"]
    if status is Status.BAD_FRAME_SIZE:
        text = frame_size(width, height)
    elif status is Status.BAD_WINDOW:
        text = window(width, height, call["crop_width"], call["left"], call["top"])
    elif status is Status.BAD_PICTURE_LIMIT:
        text = (f"max_picture_pixels={call['max_picture_pixels']} is negative "
                "(0 is the library's default)")
    elif status is Status.BAD_SCAN_LIMIT:
        text = f"max_scans={call['max_scans']} is negative (0 is the library's default, 100)"
    elif status is Status.TOO_MANY_SCANS:
        limit = call["max_scans"]
        text = ("the JPEG holds more scans than "
                + (f"max_scans={limit} allows" if limit else "the default limit of 100"))
    elif status is Status.BAD_FRAME_TARGET:
        text = "zoomed_frame overlaps frame: give it a buffer of its own"
    elif status is Status.PICTURE_TOO_LARGE:
        limit = call["max_picture_pixels"]
        text = (f"the JPEG declares {picture(result)} pixels, more than "
                + (f"max_picture_pixels={limit}" if limit else
                   "the default limit (the larger of 8 x width x height and 8192 x 8192)"))
    elif status is Status.OUTPUT_TOO_SMALL:
        text = (f"the stream needs {result.jpeg_length} bytes, more than the "
                f"{LARGEST_STREAM} one call can give")
    elif status is Status.NO_MEMORY:
        text = "the library could not get its working memory"
    elif status is Status.DAMAGED_INPUT:
        text = "the JPEG is damaged: the decoder concealed its errors"
    elif status is Status.NO_PICTURE:
        text = "no picture came out of the JPEG: the frame is black"
    elif status is Status.PICTURE_SMALLER:
        text = f"the {picture(result)} picture is smaller than the {width} x {height} frame"
    elif status is Status.PICTURE_LARGER:
        text = f"the {picture(result)} picture is larger than the {width} x {height} frame"
    else:
        text = "the library refused the request"
    return text
