#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs the Debian 12 packages the build and the tests need, skipping those
# already present. Run as root.
#   scripts/install-deps.sh [--build-only] [PACKAGE...]
# --build-only: only what the library and the jpegzoom tool are built with.
# Further PACKAGEs (a CI stage's own) are installed as well.
set -euo pipefail

build_packages=(
  build-essential cmake pkg-config
  libavcodec-dev libavutil-dev libswscale-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libjpeg62-turbo-dev
  valgrind clang-14 libclang-rt-14-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-tools
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  python3-dev python3-pytest python3-numpy python3-venv python3-setuptools python3-wheel
  ffmpeg
)
packages=("${build_packages[@]}")
if [ "${1:-}" = --build-only ]; then
  shift
else
  packages+=("${test_packages[@]}")
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
