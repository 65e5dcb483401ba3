#!/usr/bin/env bash
# Measures the window on a private Xvfb display at 96 dpi: the time from starting
# `quillmere` to its window being shown, and the time its preview takes for a
# generated SVG of about 3 MB (thousands of multi-line path tags with fills), the
# whole road: reading, starting the renderer process, handing the text over, drawing.
# Usage: scripts/measure-window.sh [BUILD_DIR] [RUNS]   (defaults: build, 20)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
runs=${2:-20}

cmake -S . -B "$dir" -DQUILLMERE_BUILD_UI=ON -DQUILLMERE_BUILD_TESTS=ON -DQUILLMERE_BUILD_BENCH=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target quillmere quillmere-preview quillmere-measure-start quillmere-measure-preview quillmere-sample-svg >/dev/null

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x800x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

echo "== window (Xvfb $DISPLAY, no window manager)"
"$dir/bin/quillmere-measure-start" "$dir/bin/quillmere" "$runs"

echo "== preview"
"$dir/bin/quillmere-sample-svg" 3 "$work/sample.svg"
"$dir/bin/quillmere-measure-preview" "$work/sample.svg" 5
