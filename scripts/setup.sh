#!/usr/bin/env bash
# Installs the Debian packages Quillmere needs; skips what is there.
# Usage: scripts/setup.sh [run|package|test]   run: what building and running the programs
# needs; package: that and what building the Debian package needs; test (the default): all of
# that and what the tests, benchmarks, fuzzers and screenshots need.
set -euo pipefail
set_name=${1:-test}

run_packages=(
  build-essential cmake pkg-config
  libpugixml-dev libpng-dev
  qt6-base-dev librsvg2-dev libcairo2-dev
  fonts-liberation2
)
package_packages=(
  dpkg-dev
)
test_packages=(
  libpcre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  aapt android-framework-res
  xvfb xauth imagemagick openbox xdotool
  clang libclang-rt-14-dev
  default-jre-headless time strace
  libx11-dev
)
case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [run|package|test]" >&2; exit 2 ;;
esac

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
