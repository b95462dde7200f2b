#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, skipping those
# already present. Run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libavcodec-dev libavutil-dev libswscale-dev
  libgtest-dev libgmock-dev libbenchmark-dev libjpeg62-turbo-dev
  valgrind clang-14 libclang-rt-14-dev
  ffmpeg
)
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
