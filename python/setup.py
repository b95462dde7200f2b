# SPDX-License-Identifier: BSD-3-Clause
"""Builds the jpegzoom extension against an installed 7318JPEGZoom.

The library is found through pkg-config (7318jpegzoom.pc; set PKG_CONFIG_PATH
for a tree outside the system prefix), or through JPEGZOOM_INCLUDE_DIR and
JPEGZOOM_LIBRARY_DIR. A library outside the loader's default folders is
recorded as the extension's run path.
"""
import os
import shutil
import subprocess

from setuptools import Extension, setup

SYSTEM_LIBRARY_DIRS = {"/lib", "/usr/lib", "/lib64", "/usr/lib64"}


def pkg_config_dirs(flag, prefix):
    if shutil.which("pkg-config") is None:
        return []
    run = subprocess.run(["pkg-config", flag, "7318jpegzoom"], capture_output=True, text=True)
    if run.returncode != 0:
        return []
    return [word[len(prefix):] for word in run.stdout.split() if word.startswith(prefix)]


def library_location():
    include_dir = os.environ.get("JPEGZOOM_INCLUDE_DIR")
    library_dir = os.environ.get("JPEGZOOM_LIBRARY_DIR")
    include_dirs = [include_dir] if include_dir else pkg_config_dirs("--cflags-only-I", "-I")
    library_dirs = [library_dir] if library_dir else pkg_config_dirs("--libs-only-L", "-L")
    run_dirs = [d for d in library_dirs
                if os.path.normpath(d) not in SYSTEM_LIBRARY_DIRS
                and not os.path.normpath(d).startswith("/usr/lib/")]
    return include_dirs, library_dirs, run_dirs


include_dirs, library_dirs, run_dirs = library_location()
setup(
    name="jpegzoom",
    version="1.0.0.2",
    description="Zoom a window of a JPEG or a YUY2 frame and get the result as a JPEG",
    license="BSD-3-Clause",
    packages=["jpegzoom"],
    ext_modules=[
        Extension(
            "jpegzoom._jpegzoom",
            sources=["jpegzoom/_jpegzoom.c"],
            include_dirs=include_dirs,
            library_dirs=library_dirs,
            runtime_library_dirs=run_dirs,
            libraries=["7318JPEGZoom"],
        )
    ],
    python_requires=">=3.10",
)
