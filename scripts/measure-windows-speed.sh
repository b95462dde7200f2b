#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Speed of the 32-bit Windows DLL under wine against the native 64-bit build,
# in one run: ZoomYUY2 and ZoomJPEG on 1920 x 1080, 2x and a general-path crop.
# Runs after scripts/ci/windows-dll.sh, in the build folders it leaves. The
# two programs alternate, five rounds each; the ratios are of the medians.
# Use: scripts/measure-windows-speed.sh [REPETITIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-15}
native=build-dll-reference
cross=build-windows-i686

cmake --build "$native" --target zoom_speed
cmake --build "$cross" --target zoom_speed dll_decoder_test
export WINEPREFIX="$PWD/$cross/wine" WINEDEBUG=-all

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for round in 1 2 3 4 5; do
  "$native/tests/dll/zoom_speed" "$repetitions" | sed 's/^/native /' >>"$results"
  (cd "$cross/bin-ffmpeg" && wine zoom_speed.exe "$repetitions") | tr -d '\r' |
    sed 's/^/win32 /' >>"$results"
done
awk '
  { key = $2 " " $3; times[$1, key] = times[$1, key] " " $4; keys[key] = 1 }
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return v[int((n + 1) / 2)]
  }
  END {
    printf "%-18s %12s %12s %8s\n", "1920x1080", "native ms", "win32 ms", "ratio"
    for (key in keys) {
      n = median(times["native", key]); w = median(times["win32", key])
      printf "%-18s %12.2f %12.2f %8.2f\n", key, n, w, w / n
    }
  }' "$results" | sort
