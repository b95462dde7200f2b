#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-3-Clause
"""Zooms every frame of a Motion-JPEG file (JPEG frames back to back, as
cameras and `ffmpeg -f mjpeg` write them) into a new Motion-JPEG file.

    python3 zoom_mjpeg.py --zoom 2 --size 1280x720 camera.mjpeg zoomed.mjpeg
"""
import argparse
import sys

import jpegzoom

RESTART = set(range(0xD0, 0xD8))
# Markers that stand alone, without a length: SOI, EOI, RST0..7, TEM.
STANDALONE = {0xD8, 0xD9, 0x01} | RESTART


def scan_end(data, pos):
    """Where the entropy-coded data from pos ends: at the first marker that is
    neither a stuffed FF 00 nor a restart marker."""
    while True:
        pos = data.find(b"\xff", pos)
        if pos < 0 or pos + 1 >= len(data):
            return len(data)
        if data[pos + 1] != 0x00 and data[pos + 1] not in RESTART:
            return pos
        pos += 2


def frames(data):
    """Yields each JPEG of a Motion-JPEG stream, walking its segments so that
    FF D8 / FF D9 bytes inside segments (thumbnails, comments) do not split it."""
    start = data.find(b"\xff\xd8")
    while start >= 0:
        pos = start + 2
        end = None
        while pos + 1 < len(data) and data[pos] == 0xFF:
            marker = data[pos + 1]
            if marker == 0xFF:  # fill byte
                pos += 1
                continue
            if marker == 0xD9:
                end = pos + 2
                break
            if marker in STANDALONE:
                pos += 2
                continue
            pos += 2 + int.from_bytes(data[pos + 2:pos + 4], "big")
            if marker == 0xDA:
                pos = scan_end(data, pos)
        if end is None:
            return  # a truncated last frame
        yield data[start:end]
        start = data.find(b"\xff\xd8", end)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zoom", type=float, default=2.0)
    parser.add_argument("--size", required=True, help="frame size WxH")
    parser.add_argument("input")
    parser.add_argument("output")
    args = parser.parse_args(argv)
    width, height = (int(n) for n in args.size.lower().split("x"))
    crop_width = round(width / args.zoom)

    with open(args.input, "rb") as f:
        data = f.read()
    count = 0
    with open(args.output, "wb") as out:
        for frame in frames(data):
            out.write(jpegzoom.zoom_jpeg(frame, crop_width, width, height))
            count += 1
    print(f"{count} frames zoomed", file=sys.stderr)
    return 0 if count else 1


if __name__ == "__main__":
    sys.exit(main())
