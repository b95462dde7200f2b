#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The README's way to the Python package: the built tree installed into a
# temporary prefix, a virtual environment of Debian's /usr/bin/python3 that
# sees its python3-* packages, `pip install ./python` there (offline: nothing
# to fetch), and the package's tests run against what pip installed.
#   scripts/ci/python-pip.sh BUILD_DIR
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="$(cd "${1:?usage: python-pip.sh BUILD_DIR}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" > /dev/null
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
# pip builds in the folder it is given: a copy keeps the source tree clean.
# --no-index proves that nothing is fetched.
cp -r "$source_dir/python" "$work/python"
PKG_CONFIG_PATH="$(dirname "$(find "$work/prefix" -name 7318jpegzoom.pc)")" \
  "$work/venv/bin/pip" install --quiet --no-index --no-cache-dir --disable-pip-version-check \
  "$work/python"
cd "$work"
"$work/venv/bin/python" -c 'import jpegzoom, sys; assert jpegzoom.__file__.startswith(sys.prefix)'
PYTHONDONTWRITEBYTECODE=1 "$work/venv/bin/python" -m pytest -q -p no:cacheprovider \
  "$source_dir/tests/python"
