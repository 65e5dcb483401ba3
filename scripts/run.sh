#!/usr/bin/env bash
# Installs what the window needs, builds only the window and its preview renderer, and starts it;
# arguments go to it, such as an SVG to open, a relative path taken from the folder this was
# called from.
# Usage: scripts/run.sh [FILE.svg]
set -euo pipefail
args=()
for arg in "$@"; do
  case "$arg" in
    -* | /*) args+=("$arg") ;;
    *) args+=("$PWD/$arg") ;;
  esac
done
cd "$(dirname "$0")/.."
scripts/setup.sh run
# A build folder configured before, with tests or without, is built as it is.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_BUILD_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" --target quillmere quillmere-preview
exec build/bin/quillmere "${args[@]}"
