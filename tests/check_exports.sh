#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The shared library's dynamic symbol table holds the exports and nothing else
# of the library's own.
set -euo pipefail
library="$1"
expected="GetMaxJPEGSize
GetZoomLibraryInfo
ZoomJPEG
ZoomJPEGEx
ZoomJPEGRegion
ZoomYUY2
ZoomYUY2Ex
ZoomYUY2Region"
actual=$(nm -D --defined-only "$library" | awk '{print $3}' | grep -v '^_\(init\|fini\|edata\|end\|_bss_start\)$' | sort)
if [ "$actual" != "$expected" ]; then
  echo "unexpected exports:"; diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "exports: $(echo $actual)"
