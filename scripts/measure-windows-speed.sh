#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Speed of the 32-bit or the 64-bit Windows DLL under wine against the native
# 64-bit build, in one run: ZoomYUY2 and ZoomJPEG on 1920 x 1080, 2x and a
# general-path crop. Runs after scripts/ci/windows-dll.sh, in the build
# folders it leaves. The two programs alternate, five rounds each; the ratios
# are of the medians.
# Use: scripts/measure-windows-speed.sh [TARGET [REPETITIONS]]
# TARGET is i686 (the default) or x86_64.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-i686}
repetitions=${2:-15}
native=build-dll-reference
cross=build-windows-$target
case "$target" in
  i686) label=win32 ;;
  x86_64) label=win64 ;;
  *) echo "usage: $0 [i686|x86_64 [REPETITIONS]]" >&2; exit 2 ;;
esac

cmake --build "$native" --target zoom_speed
cmake --build "$cross" --target zoom_speed dll_decoder_test
export WINEPREFIX="$PWD/build-windows-wine" WINEDEBUG=-all

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for round in 1 2 3 4 5; do
  "$native/tests/dll/zoom_speed" "$repetitions" | sed 's/^/native /' >>"$results"
  (cd "$cross/bin-ffmpeg" && wine zoom_speed.exe "$repetitions") | tr -d '\r' |
    sed "s/^/$label /" >>"$results"
done
awk -v label="$label" '
  { key = $2 " " $3; times[$1, key] = times[$1, key] " " $4; keys[key] = 1 }
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return v[int((n + 1) / 2)]
  }
  END {
    printf "%-18s %12s %12s %8s\n", "1920x1080", "native ms", label " ms", "ratio"
    for (key in keys) {
      n = median(times["native", key]); w = median(times[label, key])
      printf "%-18s %12.2f %12.2f %8.2f\n", key, n, w, w / n
    }
  }' "$results" | sort
