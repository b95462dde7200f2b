# SPDX-License-Identifier: BSD-3-Clause
"""The Python package against the library's committed output, over every
kind of buffer it takes, from many threads, and through its example."""
import concurrent.futures
import ctypes
import ctypes.util
import importlib.resources
import inspect
import logging
import pathlib
import pydoc
import re
import subprocess
import sys
import threading
import typing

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
    with pytest.raises(TypeError, match="frame must be writable"):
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
    with pytest.raises(jpegzoom.JpegZoomValueError, match="frame is not C-contiguous"):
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


# Refusals: the kind of exception, the status and words that name the argument.

@pytest.mark.parametrize("call, options, status, words", [
    (jpegzoom.zoom_yuy2, {"left": -5}, "BAD_WINDOW", "left=-5 is outside the frame 0..639"),
    (jpegzoom.zoom_yuy2, {"left": 2**40}, "BAD_WINDOW",
     "left=1099511627776 is outside the frame 0..639"),
    (jpegzoom.zoom_jpeg, {"top": 480}, "BAD_WINDOW", "top=480 is outside the frame 0..479"),
    (jpegzoom.zoom_yuy2, {"crop_width": -2}, "BAD_WINDOW", "crop_width=-2 is negative"),
    (jpegzoom.zoom_yuy2, {"left": 323}, "BAD_WINDOW",
     "crop_width=320 from left=323 passes the frame's width 640 (at most 318 fits)"),
    (jpegzoom.zoom_jpeg, {"top": 300}, "BAD_WINDOW",
     "crop_width=320 from top=300 passes the frame's height 480: the window is "
     "crop_width x 480 / 640 rows high (at most crop_width=240 fits)"),
    (jpegzoom.zoom_yuy2, {"width": 641}, "BAD_FRAME_SIZE", "width=641 is odd"),
    (jpegzoom.zoom_jpeg, {"width": 0}, "BAD_FRAME_SIZE", "width=0 is outside 2..65534"),
    (jpegzoom.zoom_yuy2, {"height": 65536}, "BAD_FRAME_SIZE", "height=65536 is outside 1..65535"),
    (jpegzoom.zoom_jpeg, {"width": 65534, "height": 65535}, "BAD_FRAME_SIZE",
     "a 65534 x 65535 frame is too large"),
    (jpegzoom.zoom_jpeg, {"max_picture_pixels": -1}, "BAD_PICTURE_LIMIT",
     "max_picture_pixels=-1 is negative"),
    (jpegzoom.zoom_yuy2, {"input_range": "lim"}, "BAD_RANGE",
     "input_range='lim' is none of 'full', 'limited'"),
    (jpegzoom.zoom_jpeg, {"input_range": 7}, "BAD_RANGE", "input_range=7 is none of"),
    (jpegzoom.zoom_yuy2, {"zoomed_frame": bytearray(10)}, "BAD_FRAME_TARGET",
     "zoomed_frame holds 10 bytes; a 640 x 480 YUY2 frame has 2 x width x height = 614400"),
])
def test_argument_refusals_are_value_errors_that_name_the_argument(call, options, status, words):
    arguments = {"crop_width": 320, "width": WIDTH, "height": HEIGHT, **options}
    source = CHART if call is jpegzoom.zoom_yuy2 else CHART_JPEG
    with pytest.raises(jpegzoom.JpegZoomValueError) as caught:
        call(source, **arguments)
    assert isinstance(caught.value, ValueError) and isinstance(caught.value, jpegzoom.JpegZoomError)
    assert caught.value.status is jpegzoom.Status[status]
    assert words in str(caught.value) and status in str(caught.value)


def test_a_window_the_library_refuses_carries_its_result():
    with pytest.raises(jpegzoom.JpegZoomValueError) as caught:
        jpegzoom.zoom_yuy2(CHART, 320, WIDTH, HEIGHT, left=-5)
    assert caught.value.result.status is jpegzoom.Status.BAD_WINDOW
    assert caught.value.result.jpeg is None


def test_a_zoomed_frame_over_the_source_is_refused():
    frame = bytearray(CHART)
    with pytest.raises(jpegzoom.JpegZoomValueError, match="zoomed_frame overlaps frame") as caught:
        jpegzoom.zoom_yuy2(frame, 320, WIDTH, HEIGHT, zoomed_frame=frame)
    assert caught.value.status is jpegzoom.Status.BAD_FRAME_TARGET


def test_running_out_of_memory_is_a_memory_error():
    # With the address space cut to 8 MiB above what the interpreter holds:
    # a 4096 x 2048 JPEG zoomed into a small frame, whose output buffer can be
    # had but not the decoder's picture; and a frame whose output buffer
    # cannot be had.
    script = """if True:
        import resource, jpegzoom
        big = jpegzoom.zoom_yuy2(bytes([0, 128]) * (4096 * 2048), 4096, 4096, 2048)
        small = big[:1000]
        with open("/proc/self/status") as status:
            size = next(int(line.split()[1]) for line in status if line.startswith("VmSize"))
        resource.setrlimit(resource.RLIMIT_AS, (size * 1024 + 8 * 2**20,) * 2)
        for data, crop_width, width, height in ((big, 32, 64, 48), (small, 4096, 8192, 8192)):
            try:
                jpegzoom.zoom_jpeg(data, crop_width, width, height)
            except MemoryError as error:
                print(type(error).__name__, error.status.name)
    """
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         check=True, timeout=60)
    assert run.stdout.splitlines() == ["JpegZoomMemoryError NO_MEMORY"] * 2


@pytest.mark.parametrize("call, options, words", [
    (jpegzoom.zoom_yuy2, {"crop_width": 320.0}, "crop_width must be an int, not float"),
    (jpegzoom.zoom_jpeg, {"left": "1"}, "left must be an int, not str"),
    (jpegzoom.zoom_yuy2, {"top": True}, "top must be an int, not bool"),
    (jpegzoom.zoom_yuy2, {"width": None}, "width must be an int, not NoneType"),
    (jpegzoom.zoom_jpeg, {"max_picture_pixels": 1.5}, "max_picture_pixels must be an int"),
    (jpegzoom.zoom_yuy2, {"input_range": 1.0}, "input_range must be an int, not float"),
    (jpegzoom.zoom_yuy2, {"frame": 12}, "frame must be a buffer"),
    (jpegzoom.zoom_jpeg, {"data": "a JPEG"}, "data must be a buffer"),
    (jpegzoom.zoom_yuy2, {"frame": np.frombuffer(CHART, np.uint8).view(np.float32)},
     "frame must hold uint8 bytes, not dtype float32"),
    (jpegzoom.zoom_yuy2, {"frame": np.frombuffer(CHART, np.int8).reshape(HEIGHT, WIDTH, 2)},
     "frame must hold uint8 bytes, not dtype int8"),
    (jpegzoom.zoom_jpeg, {"data": np.frombuffer(CHART_JPEG[:-1], np.uint16)},
     "data must hold uint8 bytes, not dtype uint16"),
    (jpegzoom.zoom_yuy2, {"zoomed_frame": bytes(len(CHART))}, "zoomed_frame must be writable"),
])
def test_arguments_of_the_wrong_type_raise_type_errors(call, options, words):
    source = {"frame": CHART} if call is jpegzoom.zoom_yuy2 else {"data": CHART_JPEG}
    arguments = {**source, "crop_width": 320, "width": WIDTH, "height": HEIGHT, **options}
    with pytest.raises(TypeError, match=words):
        call(**arguments)


PIXELS = np.frombuffer(CHART, np.uint8)


@pytest.mark.parametrize("frame, words", [
    (CHART + b"\0\0", "frame holds 614402 bytes"),
    (PIXELS.reshape(WIDTH, HEIGHT, 2), "frame has shape (640, 480, 2)"),
    (PIXELS.reshape(HEIGHT // 2, WIDTH * 2, 2), "frame has shape (240, 1280, 2)"),
    (PIXELS.reshape(HEIGHT, WIDTH, 2, 1), "frame has shape (480, 640, 2, 1)"),
    (np.frombuffer(CHART * 2, np.uint8).reshape(HEIGHT, 2, WIDTH, 2)[:, 0], "not C-contiguous"),
])
def test_a_frame_that_is_not_exactly_the_frame_is_refused(frame, words):
    with pytest.raises(jpegzoom.JpegZoomValueError, match=re.escape(words)) as caught:
        jpegzoom.zoom_yuy2(frame, 320, WIDTH, HEIGHT)
    assert caught.value.status is jpegzoom.Status.BAD_SOURCE


@pytest.mark.parametrize("shape", [(HEIGHT, WIDTH, 2), (HEIGHT, 2 * WIDTH), (2 * WIDTH * HEIGHT,)])
def test_a_frame_may_have_the_shape_of_its_pixels_or_of_its_rows(shape):
    assert jpegzoom.zoom_yuy2(PIXELS.reshape(shape), 320, WIDTH, HEIGHT) == CHART_ZOOMED_2X


@pytest.mark.parametrize("value", ["limited", "LIMITED", "Limited", jpegzoom.Range.LIMITED, 1])
def test_input_range_may_be_given_by_name_in_any_case(value):
    expected = jpegzoom.zoom_yuy2(CHART, 320, WIDTH, HEIGHT, input_range=jpegzoom.Range.LIMITED)
    assert expected != CHART_ZOOMED_2X
    assert jpegzoom.zoom_yuy2(CHART, 320, WIDTH, HEIGHT, input_range=value) == expected
    assert jpegzoom.zoom_jpeg(CHART_JPEG, 320, input_range=value) == jpegzoom.zoom_jpeg(
        CHART_JPEG, 320, input_range=jpegzoom.Range.LIMITED)


# The frame's size from the JPEG's own frame header.

def with_declared_size(jpeg, width, height):
    """The JPEG with its frame header declaring another size."""
    data = bytearray(jpeg)
    header = data.find(b"\xff\xc0")
    data[header + 5:header + 9] = height.to_bytes(2, "big") + width.to_bytes(2, "big")
    return bytes(data)


@pytest.mark.parametrize("given", [(), ("width",), ("height",)])
def test_zoom_jpeg_takes_the_size_left_out_from_the_jpeg(given):
    small = jpegzoom.zoom_yuy2(CHART[:2 * 320 * 240], 320, 320, 240)
    for jpeg, width, height in ((CHART_JPEG, WIDTH, HEIGHT), (small, 320, 240)):
        sizes = {name: value for name, value in (("width", width), ("height", height))
                 if name in given}
        result = jpegzoom.zoom_jpeg_result(jpeg, width // 2, **sizes)
        assert result == jpegzoom.zoom_jpeg_result(jpeg, width // 2, width, height)
        assert result.status is jpegzoom.Status.OK


def test_a_jpeg_of_odd_width_names_the_width_that_zooms_it():
    odd = with_declared_size(CHART_JPEG, 641, 481)
    with pytest.raises(jpegzoom.JpegZoomValueError, match="the JPEG is 641 x 481") as caught:
        jpegzoom.zoom_jpeg(odd, 320)
    assert "give width=640" in str(caught.value)
    assert caught.value.status is jpegzoom.Status.BAD_FRAME_SIZE
    assert jpegzoom.zoom_jpeg(odd, 320, width=640)[:2] == b"\xff\xd8"


def test_a_jpeg_without_a_picture_has_no_size_to_take():
    with pytest.raises(jpegzoom.JpegZoomError, match="give width and height") as caught:
        jpegzoom.zoom_jpeg(b"not a JPEG", 160)
    assert caught.value.status is jpegzoom.Status.NO_PICTURE
    assert not isinstance(caught.value, ValueError)


def test_frames_whose_bound_passes_two_gibibytes_are_served():
    # 65534 x 2800 is the smallest frame of its kind: the bound is about
    # 2.2 GB while the stream of a mostly black frame is short.
    width, height = 65534, 2800
    assert jpegzoom.max_jpeg_size(width, height) > 2**31 - 1
    result = jpegzoom.zoom_jpeg_result(CHART_JPEG, width // 2, width, height)
    assert result.status is jpegzoom.Status.PICTURE_SMALLER
    assert result.jpeg_length == len(result.jpeg) and result.jpeg[-2:] == b"\xff\xd9"


# What Python users read: hints, docstrings, a short repr.

def help_text(function):
    return pydoc.render_doc(function, renderer=pydoc.plaintext)


PUBLIC_FUNCTIONS = [getattr(jpegzoom, name) for name in jpegzoom.__all__
                    if inspect.isfunction(getattr(jpegzoom, name))]
EXTENSION_FUNCTIONS = [function for _, function in inspect.getmembers(jpegzoom._jpegzoom,
                                                                        inspect.isbuiltin)]


@pytest.mark.parametrize("function", PUBLIC_FUNCTIONS, ids=lambda f: f.__name__)
def test_public_functions_have_type_hints_and_docstrings(function):
    hints = typing.get_type_hints(function)
    parameters = inspect.signature(function).parameters
    assert set(hints) == set(parameters) | {"return"}
    assert function.__doc__ and function.__name__ in help_text(function)


@pytest.mark.parametrize("function", EXTENSION_FUNCTIONS, ids=lambda f: f.__name__)
def test_extension_functions_show_their_signature_and_docstring_in_help(function):
    assert inspect.signature(function).parameters is not None
    text = help_text(function)
    assert f"{function.__name__}(" in text and function.__doc__.splitlines()[0] in text


def test_the_package_declares_its_hints():
    package = importlib.resources.files("jpegzoom")
    assert package.joinpath("py.typed").is_file() and package.joinpath("_jpegzoom.pyi").is_file()


def test_a_results_repr_is_short_and_says_how_long_the_jpeg_is():
    result = jpegzoom.zoom_jpeg_result(CHART_JPEG, 320)
    text = repr(result)
    assert len(text) < 300
    assert f"jpeg=<{len(result.jpeg)} bytes>" in text and "status=Status.OK" in text
    assert "picture_layout=Layout." in text and f"jpeg_length={len(result.jpeg)}" in text


# FFmpeg's log.

DAMAGED = CHART_JPEG[:5000] + bytes(40) + CHART_JPEG[5040:]


@pytest.fixture
def log_level():
    yield
    jpegzoom.set_log_level("quiet")


def test_ffmpeg_is_quiet_by_default(capfd, caplog):
    caplog.set_level(logging.DEBUG)
    assert jpegzoom.log_level() is jpegzoom.LogLevel.QUIET
    result = jpegzoom.zoom_jpeg_result(DAMAGED, 320)
    assert result.status is jpegzoom.Status.DAMAGED_INPUT
    assert capfd.readouterr().err == "" and caplog.records == []


@pytest.mark.parametrize("level", ["error", "ERROR", jpegzoom.LogLevel.ERROR, 16])
def test_ffmpeg_messages_go_to_the_logger_when_asked(capfd, caplog, log_level, level):
    caplog.set_level(logging.DEBUG)
    jpegzoom.set_log_level(level)
    assert jpegzoom.log_level() is jpegzoom.LogLevel.ERROR
    assert jpegzoom.zoom_jpeg_result(DAMAGED, 320).status is jpegzoom.Status.DAMAGED_INPUT
    records = [r for r in caplog.records if r.name == "jpegzoom.ffmpeg"]
    assert records and all(r.levelno == logging.ERROR for r in records)
    assert any("error" in r.getMessage() for r in records)
    assert all(not r.getMessage().endswith("\n") for r in records)
    assert capfd.readouterr().err == ""
    # A clean JPEG logs nothing at that level.
    caplog.clear()
    jpegzoom.zoom_jpeg(CHART_JPEG, 320)
    assert caplog.records == []


def test_each_call_logs_only_its_own_messages_from_many_threads(caplog, log_level):
    # Damaged and clean JPEGs at once: every message is logged by a thread
    # that zoomed a damaged one.
    caplog.set_level(logging.DEBUG)
    jpegzoom.set_log_level("error")

    def zoom(index):
        threading.current_thread().name = f"{'damaged' if index % 2 else 'clean'}-{index}"
        return jpegzoom.zoom_jpeg_result(DAMAGED if index % 2 else CHART_JPEG, 320).status

    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        statuses = list(pool.map(zoom, range(32)))
    assert statuses == [jpegzoom.Status.OK, jpegzoom.Status.DAMAGED_INPUT] * 16
    threads = {r.threadName for r in caplog.records if r.name == "jpegzoom.ffmpeg"}
    assert threads and all(name.startswith("damaged-") for name in threads)


def test_unknown_log_levels_are_refused_with_the_names():
    with pytest.raises(ValueError, match="level='loud' is none of 'quiet', 'panic'"):
        jpegzoom.set_log_level("loud")
    with pytest.raises(ValueError, match="level=17 is none of"):
        jpegzoom.set_log_level(17)
    assert jpegzoom.log_level() is jpegzoom.LogLevel.QUIET


def test_other_ffmpeg_users_still_log_to_stderr(capfd):
    # The package's callback passes what it does not gather to FFmpeg's own.
    avutil = ctypes.CDLL(ctypes.util.find_library("avutil"))
    avutil.av_log(None, ctypes.c_int(16), b"a message of %s\n", b"another user")
    assert "a message of another user" in capfd.readouterr().err


# The scan limit.

def with_scans(jpeg, count):
    """The JPEG with its one scan written `count` times: each start-of-scan
    marker counts."""
    scan = jpeg[jpeg.find(b"\xff\xda"):-2]
    return jpeg[:jpeg.find(b"\xff\xda")] + scan * count + b"\xff\xd9"


SMALL_JPEG = jpegzoom.zoom_yuy2(CHART[:2 * 64 * 48], 64, 64, 48)


@pytest.mark.parametrize("scans, max_scans, refused", [
    (100, 0, False), (101, 0, True), (101, 101, False), (2, 1, True), (1, 1, False)])
def test_max_scans_limits_the_scans_a_jpeg_may_hold(scans, max_scans, refused):
    result = jpegzoom.zoom_jpeg_result
    data = with_scans(SMALL_JPEG, scans)
    if refused:
        with pytest.raises(jpegzoom.JpegZoomError, match="holds more scans than") as caught:
            result(data, 32, 64, 48, max_scans=max_scans)
        assert caught.value.status is jpegzoom.Status.TOO_MANY_SCANS
        assert not isinstance(caught.value, ValueError)
    else:
        assert result(data, 32, 64, 48, max_scans=max_scans).status >= 0


def test_a_negative_scan_limit_is_refused():
    with pytest.raises(jpegzoom.JpegZoomValueError, match="max_scans=-1 is negative") as caught:
        jpegzoom.zoom_jpeg(SMALL_JPEG, 32, max_scans=-1)
    assert caught.value.status is jpegzoom.Status.BAD_SCAN_LIMIT
