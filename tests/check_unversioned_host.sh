#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# HOST was linked against a library without symbol versions; it must load the
# versioned LIBRARY in its place and run to a whole JPEG.
# Usage: check_unversioned_host.sh HOST LIBRARY
set -euo pipefail
host="$1" library="$2"
dir=$(dirname "$library")
if readelf --version-info "$host" | grep -q 'File: lib7318JPEGZoom'; then
  echo "$host asks for versions of the library: not the case this checks"; exit 1
fi
loaded=$(LD_LIBRARY_PATH="$dir" ldd "$host" | awk '/lib7318JPEGZoom/ {print $3}')
if [ "$(readlink -f "$loaded")" != "$(readlink -f "$library")" ]; then
  echo "$host loads '$loaded', not $library"; exit 1
fi
LD_LIBRARY_PATH="$dir" LD_BIND_NOW=1 "$host"
