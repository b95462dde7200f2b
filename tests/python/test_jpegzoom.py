# SPDX-License-Identifier: BSD-3-Clause
"""The Python package against the library's committed output, over every
kind of buffer it takes, from many threads, and through its example."""
import concurrent.futures
import pathlib
import subprocess
import sys

import numpy as np
import pytest

import jpegzoom

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHART = (ROOT / "data" / "chart-640x480.yuy2").read_bytes()
CHART_JPEG = (ROOT / "data" / "chart-640x480.jpg").read_bytes()
CHART_ZOOMED_2X = (ROOT / "docs" / "chart-after-zoom2x.jpg").read_bytes()
CHART_UNZOOMED = (ROOT / "docs" / "chart-before.jpg").read_bytes()
WIDTH, HEIGHT = 640, 480


def buffer_kinds(data):
    array = np.frombuffer(data, dtype=np.uint8)
    return {
        "bytes": bytes(data),
        "bytearray": bytearray(data),
        "memoryview": memoryview(data),
        "numpy": array.copy(),
        "numpy read-only": array,
        "numpy frame shape": array.reshape(HEIGHT, -1).copy() if len(data) % HEIGHT == 0
        else array.copy(),
    }


@pytest.mark.parametrize("kind", list(buffer_kinds(CHART)))
def test_zoom_yuy2_gives_the_librarys_committed_jpeg(kind):
    frame = buffer_kinds(CHART)[kind]
    assert jpegzoom.zoom_yuy2(frame, 320, WIDTH, HEIGHT) == CHART_ZOOMED_2X
    assert jpegzoom.zoom_yuy2(frame, WIDTH, WIDTH, HEIGHT) == CHART_UNZOOMED


def test_zoom_yuy2_leaves_the_frame_alone_unless_asked():
    frame = bytearray(CHART)
    jpegzoom.zoom_yuy2(frame, 320, WIDTH, HEIGHT)
    assert frame == CHART
    assert jpegzoom.zoom_yuy2(frame, 320, WIDTH, HEIGHT, in_place=True) == CHART_ZOOMED_2X
    assert frame != CHART
    # The zoomed frame, encoded unzoomed, is the zoomed picture again.
    assert jpegzoom.zoom_yuy2(frame, WIDTH, WIDTH, HEIGHT) == CHART_ZOOMED_2X


def test_in_place_needs_a_writable_frame():
    with pytest.raises(BufferError):
        jpegzoom.zoom_yuy2(CHART, 320, WIDTH, HEIGHT, in_place=True)


@pytest.mark.parametrize("kind", list(buffer_kinds(CHART_JPEG)))
def test_zoom_jpeg_takes_any_buffer(kind):
    expected = jpegzoom.zoom_jpeg(CHART_JPEG, 320, WIDTH, HEIGHT)
    assert expected[:2] == b"\xff\xd8" and expected[-2:] == b"\xff\xd9"
    assert jpegzoom.zoom_jpeg(buffer_kinds(CHART_JPEG)[kind], 320, WIDTH, HEIGHT) == expected


def test_zoom_jpeg_of_its_own_output_at_full_width_keeps_the_size():
    out = jpegzoom.zoom_jpeg(CHART_UNZOOMED, WIDTH, WIDTH, HEIGHT)
    assert len(out) > 623 and out[:2] == b"\xff\xd8"


@pytest.mark.parametrize("width, height", [(641, 480), (0, 480), (640, 0), (65536, 2)])
def test_unsupported_sizes_raise_with_their_status(width, height):
    for call, data in ((jpegzoom.zoom_yuy2, CHART), (jpegzoom.zoom_jpeg, CHART_JPEG)):
        with pytest.raises(jpegzoom.JpegZoomError) as caught:
            call(data, 320, width, height)
        assert caught.value.status is jpegzoom.Status.UNSUPPORTED_SIZE
    assert jpegzoom.max_jpeg_size(width, height) == 0


def test_a_frame_of_the_wrong_length_is_refused():
    with pytest.raises(ValueError):
        jpegzoom.zoom_yuy2(CHART[:-2], 320, WIDTH, HEIGHT)


def test_non_contiguous_arrays_are_refused():
    strided = np.frombuffer(CHART * 2, dtype=np.uint8)[::2]
    with pytest.raises((BufferError, ValueError)):
        jpegzoom.zoom_yuy2(strided, 320, WIDTH, HEIGHT)


def test_arguments_are_keywords_as_named():
    assert jpegzoom.zoom_yuy2(frame=CHART, crop_width=320, width=WIDTH, height=HEIGHT,
                              left=0, top=0) == CHART_ZOOMED_2X
    with pytest.raises(TypeError):
        jpegzoom.zoom_yuy2(CHART, 320, WIDTH, HEIGHT, 0)  # left is keyword-only


def test_many_threads_get_what_one_thread_gets():
    rng = np.random.default_rng(5)
    frames = [rng.integers(0, 256, 2 * 320 * 240, dtype=np.uint8) for _ in range(16)]
    expected = [jpegzoom.zoom_yuy2(f, 100 + i, 320, 240) for i, f in enumerate(frames)]
    jpegs = [jpegzoom.zoom_jpeg(e, 200, 320, 240) for e in expected]
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        got = list(pool.map(lambda i: jpegzoom.zoom_yuy2(frames[i], 100 + i, 320, 240),
                            list(range(len(frames))) * 4))
        got_jpegs = list(pool.map(lambda i: jpegzoom.zoom_jpeg(expected[i], 200, 320, 240),
                                  list(range(len(frames))) * 4))
    assert got == expected * 4
    assert got_jpegs == jpegs * 4


def test_example_zooms_every_frame_of_a_motion_jpeg_file(tmp_path):
    frames = [jpegzoom.zoom_yuy2(np.full(2 * 320 * 240, value, np.uint8), 320, 320, 240)
              for value in (30, 90, 150)]
    source = tmp_path / "in.mjpeg"
    source.write_bytes(b"".join(frames))
    target = tmp_path / "out.mjpeg"
    example = ROOT / "python" / "examples" / "zoom_mjpeg.py"
    subprocess.run([sys.executable, str(example), "--zoom", "2", "--size", "320x240",
                    str(source), str(target)], check=True)
    assert target.read_bytes() == b"".join(jpegzoom.zoom_jpeg(f, 160, 320, 240) for f in frames)
