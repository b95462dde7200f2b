#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the Debian packages from a copy of the tree (dpkg-buildpackage writes
# beside the source), checks them with lintian (warnings are shown, errors
# fail), installs them with dpkg -i, runs the installed tool, the Python module
# and the GStreamer element, and removes them again. Run as root.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
"$source_dir/scripts/install-deps.sh" debhelper dh-python dpkg-dev fakeroot lintian
work="$(mktemp -d)"
packages=(lib7318jpegzoom1 lib7318jpegzoom-dev jpegzoom gstreamer1.0-jpegzoom python3-jpegzoom)
cleanup() {
  dpkg --purge "${packages[@]}" > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "debian-packages: $*" >&2; exit 1; }

mkdir "$work/src"
tar -C "$source_dir" --exclude='./build*' --exclude=./.git --exclude=./out -cf - . |
  tar -C "$work/src" -xf -
(cd "$work/src" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b \
  > "$work/build.log" 2>&1) || { tail -40 "$work/build.log"; fail "dpkg-buildpackage failed"; }

changes="$(ls "$work"/*.changes)"
# lintian refuses nothing as root but says so; its tags go to stdout.
lintian --fail-on error --display-info "$changes" 2> /dev/null | tee "$work/lintian.log" ||
  fail "lintian found errors"
echo "lintian: $(grep -c '^E:' "$work/lintian.log" || true) errors," \
     "$(grep -c '^W:' "$work/lintian.log" || true) warnings"

debs=()
for package in "${packages[@]}"; do debs+=("$work/${package}_"*.deb); done
dpkg -i "${debs[@]}" > /dev/null

[ "$(command -v jpegzoom)" = /usr/bin/jpegzoom ] || fail "jpegzoom is not the installed tool"
[ "$(jpegzoom --version | head -n 1)" = 'jpegzoom 1.0.0.2' ] || fail "installed tool: $(jpegzoom --version)"
jpegzoom --quiet --zoom 2 "$source_dir/data/chart-640x480.jpg" "$work/zoomed.jpg"
[ "$(head -c 2 "$work/zoomed.jpg" | od -An -tx1 | tr -d ' ')" = ffd8 ] || fail "tool wrote no JPEG"

(cd "$work" && /usr/bin/python3 -c '
import jpegzoom
assert jpegzoom.__file__.startswith("/usr/lib/python3/dist-packages/"), jpegzoom.__file__
jpeg = jpegzoom.zoom_yuy2(bytes(2 * 64 * 48), 32, 64, 48)
assert jpeg[:2] == b"\xff\xd8" and jpeg[-2:] == b"\xff\xd9"
print("python3: jpegzoom gave", len(jpeg), "bytes")')

export GST_REGISTRY_1_0="$work/registry.bin"
gst-inspect-1.0 jpegzoom > "$work/inspect.log"
# On a merged /usr GStreamer may name its folder through /lib.
grep -Eq 'Filename +(/usr)?/lib/.*/gstreamer-1.0/libgstjpegzoom.so$' "$work/inspect.log" ||
  { grep -i filename "$work/inspect.log"; fail "GStreamer does not find the installed plugin"; }
gst-launch-1.0 -q videotestsrc num-buffers=60 ! video/x-raw,format=YUY2,width=1280,height=720 ! \
  jpegzoom zoom=2 ! jpegdec ! fakesink
grep -A1 '^  zoom ' "$work/inspect.log" | grep -q controllable ||
  fail "the installed element's zoom is not controllable"
# A Motion-JPEG file without caps, read in blocks that cut its frames: one
# JPEG per frame, nothing on stderr; bytes without a JPEG fail.
for _ in 1 2 3; do cat "$source_dir/data/chart-640x480.jpg"; done > "$work/in.mjpeg"
mkdir "$work/frames"
gst-launch-1.0 -q filesrc location="$work/in.mjpeg" blocksize=1000 ! jpegzoom zoom=2 ! \
  multifilesink location="$work/frames/%d.jpg" 2> "$work/gst.err" || fail "the MJPEG pipeline failed"
[ ! -s "$work/gst.err" ] || { cat "$work/gst.err"; fail "the MJPEG pipeline wrote to stderr"; }
[ "$(find "$work/frames" -name '*.jpg' | wc -l)" = 3 ] || fail "not one JPEG per MJPEG frame"
head -c 5000 /dev/urandom | tr -d '\377' > "$work/junk.bin"
# gst-launch-1.0 now and then waits on after an error that came while the
# pipeline prerolled (its own typefind does it too): it is bounded, and the
# error it printed is what counts.
if timeout 60 gst-launch-1.0 -q filesrc location="$work/junk.bin" ! jpegzoom ! fakesink \
    2> "$work/junk.err"; then
  fail "a stream without a JPEG passed"
fi
grep -q "No JPEG in the stream" "$work/junk.err" || { cat "$work/junk.err"; fail "no error for a stream without a JPEG"; }
echo "gstreamer: the pipelines ran through the installed jpegzoom"

dpkg --purge "${packages[@]}" > /dev/null
[ ! -e /usr/bin/jpegzoom ] || fail "the tool is still there after removal"
echo "debian-packages: passed"
