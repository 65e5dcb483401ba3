#!/usr/bin/env bash
# Retakes docs/screenshot.png: the window on an Xvfb display at 96 dpi, driven as a user
# would drive it: "Open SVG", docs/sample-icon.svg typed into the dialog, then
# "Dodgerblue" typed into the colour box and "Read as full SVG" ticked, the launcher preview
# beside it.
# Needs the Debian packages xvfb, openbox, xdotool and imagemagick.
# Usage: docs/screenshot.sh [PROGRAM]   (default: build/bin/quillmere)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/bin/quillmere}")
for tool in Xvfb openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 1; }
done

demo=/tmp/quillmere-demo
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work" "$demo"
}
trap cleanup EXIT
mkdir -p "$demo"
cp docs/sample-icon.svg "$demo/launcher.svg"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

Xvfb -displayfd 3 -screen 0 1280x800x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
openbox --config-file "$PWD/docs/openbox-rc.xml" >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

"$program" >/dev/null 2>&1 &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name '^Quillmere$' | head -1)
xdotool windowactivate --sync "$window"
sleep 0.3
xdotool key space                       # "Open SVG" has the focus at start
xdotool search --sync --onlyvisible --name '^Open' >/dev/null
sleep 0.3
xdotool type --delay 10 "$demo/launcher.svg"
xdotool key Return
sleep 0.8
xdotool key Tab Tab Tab Tab Tab         # on to the colour box
xdotool type --delay 60 dodg
sleep 0.5
xdotool key Tab space                   # "Read as full SVG"
sleep 1.5                               # the launcher icons are drawn anew
import -window "$window" -frame docs/screenshot.png
echo "docs/screenshot.png written"
