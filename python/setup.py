# SPDX-License-Identifier: BSD-3-Clause
"""Builds the jpegzoom extension.

Against an installed 7318JPEGZoom when there is one: found through pkg-config
(7318jpegzoom.pc; set PKG_CONFIG_PATH for a tree outside the system prefix),
or through JPEGZOOM_INCLUDE_DIR and JPEGZOOM_LIBRARY_DIR. A library outside
the loader's default folders is recorded as the extension's run path.

Otherwise, when python/ sits in the library's source tree, the library is
built from that tree with CMake as a static archive and linked into the
extension. Either way the extension needs FFmpeg's development files (it
links libavutil for the log).

Every build happens in a fresh temporary folder, never in the source tree, so
no earlier build is ever reused.
"""
import atexit
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SYSTEM_LIBRARY_DIRS = {"/lib", "/usr/lib", "/lib64", "/usr/lib64"}
FFMPEG = ["libavcodec", "libavutil", "libswscale"]
TREE = pathlib.Path(__file__).resolve().parent.parent
BUILD_BASE = tempfile.mkdtemp(prefix="jpegzoom-build-")
atexit.register(shutil.rmtree, BUILD_BASE, ignore_errors=True)


def fail(message):
    sys.exit(f"jpegzoom: {message}")


def pkg_config(*args):
    """pkg-config's words, or None when it or the package is missing."""
    if shutil.which("pkg-config") is None:
        return None
    run = subprocess.run(["pkg-config", *args], capture_output=True, text=True)
    return run.stdout.split() if run.returncode == 0 else None


def flags_of(words):
    def strip(prefix):
        return [word[len(prefix):] for word in words if word.startswith(prefix)]
    return strip("-I"), strip("-L"), strip("-l")


def ffmpeg_flags():
    words = pkg_config("--cflags", "--libs", *FFMPEG)
    if words is None:
        fail("FFmpeg's development files (" + ", ".join(FFMPEG) + ") were not found through "
             "pkg-config. Debian: apt-get install pkg-config libavcodec-dev libavutil-dev "
             "libswscale-dev")
    return flags_of(words)


def installed_library():
    """(include dirs, library dirs, libraries) of an installed library, or None."""
    include_dir = os.environ.get("JPEGZOOM_INCLUDE_DIR")
    library_dir = os.environ.get("JPEGZOOM_LIBRARY_DIR")
    if include_dir and library_dir:
        return [include_dir], [library_dir], ["7318JPEGZoom"]
    words = pkg_config("--cflags", "--libs", "7318jpegzoom")
    return flags_of(words) if words is not None else None


def static_library_from_tree(work):
    """Builds the library of the source tree around python/ as a static
    archive in `work`; (include dir, archive)."""
    if not (TREE / "CMakeLists.txt").is_file() or not (TREE / "include" / "zoom_api.h").is_file():
        fail("7318JPEGZoom is not installed (pkg-config finds no 7318jpegzoom) and "
             f"{TREE / 'python'} is not inside its source tree to build it from. Install the "
             "library, or set PKG_CONFIG_PATH to the folder of its 7318jpegzoom.pc")
    if shutil.which("cmake") is None:
        fail("7318JPEGZoom is not installed, and building it from the source tree needs "
             "CMake 3.25 or later (Debian: apt-get install cmake)")
    print(f"jpegzoom: 7318JPEGZoom is not installed; building it from {TREE}", flush=True)
    build = pathlib.Path(work) / "library"
    subprocess.run(["cmake", "-S", str(TREE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                    "-DBUILD_SHARED_LIBS=OFF", "-DJPEGZOOM_BUILD_PYTHON=OFF",
                    "-DJPEGZOOM_BUILD_GSTREAMER=OFF", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                    "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"],
                   check=True, stdout=subprocess.DEVNULL)
    # One job per core this process may use, unless the caller says otherwise.
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(cores or 1)
    subprocess.run(["cmake", "--build", str(build), "--target", "jpegzoom", "--parallel", jobs],
                   check=True, stdout=subprocess.DEVNULL)
    return str(TREE / "include"), str(build / "src" / "lib7318JPEGZoom.a")


class BuildWithLibrary(build_ext):
    """build_ext that finds the library, or builds it, only when the
    extension is built (not for the package's metadata)."""

    def run(self):
        ffmpeg_includes, ffmpeg_dirs, ffmpeg_libraries = ffmpeg_flags()
        for extension in self.extensions:
            installed = installed_library()
            if installed is not None:
                include_dirs, library_dirs, libraries = installed
                extension.runtime_library_dirs += [
                    d for d in library_dirs
                    if os.path.normpath(d) not in SYSTEM_LIBRARY_DIRS
                    and not os.path.normpath(d).startswith("/usr/lib/")]
            else:
                include_dir, archive = static_library_from_tree(self.build_temp)
                include_dirs, library_dirs, libraries = [include_dir], [], ["m"]
                extension.extra_objects.append(archive)
            extension.include_dirs += include_dirs + ffmpeg_includes
            extension.library_dirs += library_dirs + ffmpeg_dirs
            extension.libraries += libraries + ffmpeg_libraries
        super().run()


setup(
    name="jpegzoom",
    version="1.0.0.2",
    description="Zoom a window of a JPEG or a YUY2 frame and get the result as a JPEG",
    license="BSD-3-Clause",
    packages=["jpegzoom"],
    package_data={"jpegzoom": ["py.typed", "*.pyi"]},
    ext_modules=[
        Extension(
            "jpegzoom._jpegzoom",
            sources=["jpegzoom/_jpegzoom.c", "jpegzoom/ffmpeg_log.c"],
            depends=["jpegzoom/ffmpeg_log.h"],
        )
    ],
    cmdclass={"build_ext": BuildWithLibrary},
    options={"build": {"build_base": BUILD_BASE}, "egg_info": {"egg_base": BUILD_BASE}},
    python_requires=">=3.10",
)
