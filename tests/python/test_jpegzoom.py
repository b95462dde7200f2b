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


def test_zoom_yuy2_leaves_the_frame_alone_unless_asked_to_zoom_it_in_place():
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


def raised_status(call, *args, **kwargs):
    with pytest.raises(jpegzoom.JpegZoomError) as caught:
        call(*args, **kwargs)
    return caught.value.status


@pytest.mark.parametrize("width, height", [(641, 480), (0, 480), (640, 0), (65536, 2)])
def test_unsupported_sizes_raise_with_their_status(width, height):
    for call, data in ((jpegzoom.zoom_yuy2, CHART), (jpegzoom.zoom_jpeg, CHART_JPEG)):
        assert raised_status(call, data, 320, width, height) is jpegzoom.Status.BAD_FRAME_SIZE
    assert jpegzoom.max_jpeg_size(width, height) == 0


def test_a_frame_too_short_is_refused():
    status = raised_status(jpegzoom.zoom_yuy2, CHART[:-2], 320, WIDTH, HEIGHT)
    assert status is jpegzoom.Status.BAD_SOURCE


def yuy2_pixels(frame, width, height):
    return np.frombuffer(frame, dtype=np.uint8).reshape(height, width, 2)


@pytest.mark.parametrize("left, top", [(100, 60), (2, 1), (318, 239)])
def test_a_window_anywhere_is_the_corner_window_of_the_shifted_frame(left, top):
    # The blend reads only the window and its next column and row, all inside
    # the shifted copy.
    pixels = yuy2_pixels(CHART, WIDTH, HEIGHT)
    shifted = np.zeros_like(pixels)
    shifted[:HEIGHT - top, :WIDTH - left] = pixels[top:, left:]
    assert (jpegzoom.zoom_yuy2(CHART, 320, WIDTH, HEIGHT, left=left, top=top)
            == jpegzoom.zoom_yuy2(shifted, 320, WIDTH, HEIGHT))
    result = jpegzoom.zoom_yuy2_result(CHART, 320, WIDTH, HEIGHT, left=left, top=top)
    assert (result.window_left, result.window_top, result.window_width) == (left, top, 320)


def test_a_window_past_the_frame_is_refused():
    status = raised_status(jpegzoom.zoom_yuy2, CHART, 320, WIDTH, HEIGHT, left=322)
    assert status is jpegzoom.Status.BAD_WINDOW


def expand_limited(frame, width, height):
    pixels = yuy2_pixels(frame, width, height).astype(np.float64)
    luma = (pixels[..., 0] - 16) * 255 / 219
    chroma = (pixels[..., 1] - 128) * 255 / 224
    half_away = lambda v: np.sign(v) * np.floor(np.abs(v) + 0.5)  # noqa: E731
    expanded = np.stack([np.clip(half_away(luma), 0, 255),
                         np.clip(half_away(chroma) + 128, 0, 255)], axis=-1)
    return expanded.astype(np.uint8).tobytes()


def test_limited_range_is_expanded_as_documented():
    # At the frame's own width the zoom copies, so the expansion alone differs.
    rng = np.random.default_rng(3)
    frame = rng.integers(0, 256, 2 * 64 * 48, dtype=np.uint8).tobytes()
    limited = jpegzoom.zoom_yuy2(frame, 64, 64, 48, input_range=jpegzoom.Range.LIMITED)
    assert limited == jpegzoom.zoom_yuy2(expand_limited(frame, 64, 48), 64, 64, 48)
    assert limited != jpegzoom.zoom_yuy2(frame, 64, 64, 48)


def test_the_zoomed_frame_can_go_to_a_buffer_of_its_own():
    zoomed = np.zeros(len(CHART), dtype=np.uint8)
    assert jpegzoom.zoom_yuy2(CHART, 320, WIDTH, HEIGHT, zoomed_frame=zoomed) == CHART_ZOOMED_2X
    in_place = bytearray(CHART)
    jpegzoom.zoom_yuy2(in_place, 320, WIDTH, HEIGHT, in_place=True)
    assert zoomed.tobytes() == bytes(in_place)
    status = raised_status(jpegzoom.zoom_yuy2, CHART, 320, WIDTH, HEIGHT,
                           zoomed_frame=bytearray(10))
    assert status is jpegzoom.Status.BAD_FRAME_TARGET


def test_a_jpeg_without_a_picture_gives_black_or_raises_when_strict():
    result = jpegzoom.zoom_jpeg_result(b"not a JPEG", 160, 320, 240)
    assert result.status is jpegzoom.Status.NO_PICTURE
    assert result.picture_layout is jpegzoom.Layout.NONE
    black = jpegzoom.zoom_yuy2(bytes([0, 0x80]) * (320 * 240), 320, 320, 240)
    assert result.jpeg == black
    with pytest.raises(jpegzoom.JpegZoomError) as caught:
        jpegzoom.zoom_jpeg(b"not a JPEG", 160, 320, 240, strict=True)
    assert caught.value.status is jpegzoom.Status.NO_PICTURE
    assert caught.value.result.jpeg == black


def test_a_jpeg_over_the_picture_limit_is_refused():
    status = raised_status(jpegzoom.zoom_jpeg, CHART_JPEG, 320, WIDTH, HEIGHT,
                           max_picture_pixels=WIDTH * HEIGHT - 1)
    assert status is jpegzoom.Status.PICTURE_TOO_LARGE
    result = jpegzoom.zoom_jpeg_result(CHART_JPEG, 320, WIDTH, HEIGHT, max_picture_pixels=10**6)
    assert result.status is jpegzoom.Status.OK
    assert (result.picture_width, result.picture_height) == (WIDTH, HEIGHT)


def test_library_info_names_the_loaded_library():
    info = jpegzoom.library_info()
    assert info["version"] == ".".join(str(n) for n in info["version_numbers"])
    assert "portable" in info["simd_level_names"].split()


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
