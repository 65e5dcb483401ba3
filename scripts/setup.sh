#!/usr/bin/env bash
# Installs the Debian packages Quillmere needs to build, run and test; skips what is there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libpcre2-dev libpugixml-dev libpng-dev
  qt6-base-dev librsvg2-dev libcairo2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  aapt android-framework-res
  xvfb xauth imagemagick
  clang libclang-rt-14-dev
  default-jre-headless time
  fonts-liberation2 libx11-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
