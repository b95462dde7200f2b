#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The README's way to the Python package, in a virtual environment of Debian's
# /usr/bin/python3 that sees its python3-* packages, offline (--no-index:
# nothing to fetch), from a clean copy of the tree:
# - where pkg-config finds no FFmpeg, pip stops with a message naming it;
# - where it finds FFmpeg but no installed library, `pip install ./python`
#   builds the library itself and links it in statically;
# - with the built tree installed into a temporary prefix, the same copy
#   builds against that shared library instead, so nothing of the first build
#   was reused.
# The package's tests run against what pip installed, and the copy of the tree
# is left as it was.
#   scripts/ci/python-pip.sh BUILD_DIR
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="$(cd "${1:?usage: python-pip.sh BUILD_DIR}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "python-pip: $*" >&2; exit 1; }

pip_install() {
  "$work/venv/bin/pip" install --quiet --no-index --no-cache-dir --disable-pip-version-check \
    --force-reinstall "$work/tree/python"
}
run_tests() {
  (cd "$work" &&
   "$work/venv/bin/python" -c \
     'import jpegzoom, sys; assert jpegzoom.__file__.startswith(sys.prefix)' &&
   PYTHONDONTWRITEBYTECODE=1 "$work/venv/bin/python" -m pytest -q -p no:cacheprovider \
     "$source_dir/tests/python")
}
needed_libraries() {
  objdump -p "$(find "$work/venv" -name '_jpegzoom*.so')" | awk '$1 == "NEEDED" { print $2 }'
}

/usr/bin/python3 -m venv --system-site-packages "$work/venv"
# The files git tracks or would track, as they are in the working tree; out of
# a checkout, the tree without its build folders.
mkdir "$work/tree"
if git -C "$source_dir" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
     tar --null --files-from=- -cf -) | tar -xf - -C "$work/tree"
else
  tar -C "$source_dir" --exclude='./build*' --exclude=./out -cf - . | tar -xf - -C "$work/tree"
fi
(cd "$work/tree" && find . | sort) > "$work/tree-files"

# pkg-config's folders as they are, without any 7318jpegzoom.pc.
mkdir "$work/no-library" "$work/no-ffmpeg"
IFS=: read -ra pc_dirs <<< "$(pkg-config --variable pc_path pkg-config)"
for dir in "${pc_dirs[@]}"; do
  for pc in "$dir"/*.pc; do
    [ -e "$pc" ] && [ "$(basename "$pc")" != 7318jpegzoom.pc ] &&
      ln -sf "$pc" "$work/no-library/$(basename "$pc")"
  done
done

if PKG_CONFIG_LIBDIR="$work/no-ffmpeg" pip_install > "$work/no-ffmpeg.log" 2>&1; then
  fail "pip install succeeded without FFmpeg"
fi
grep -q "jpegzoom: FFmpeg's development files .* were not found" "$work/no-ffmpeg.log" ||
  fail "no message naming FFmpeg: $(cat "$work/no-ffmpeg.log")"

PKG_CONFIG_LIBDIR="$work/no-library" pip_install
! needed_libraries | grep -q 7318JPEGZoom || fail "the extension needs a shared library"
run_tests

cmake --install "$build_dir" --prefix "$work/prefix" > /dev/null
PKG_CONFIG_PATH="$(dirname "$(find "$work/prefix" -name 7318jpegzoom.pc)")" pip_install
needed_libraries | grep -q 7318JPEGZoom || fail "the extension does not link the installed library"
run_tests

(cd "$work/tree" && find . | sort) | diff "$work/tree-files" - ||
  fail "pip left files in the source tree"
echo "python-pip: passed"
