#!/usr/bin/env bash
# Retakes the README's pictures of the window on an Xvfb display at 96 dpi, driven from the
# keyboard and mouse as a user would drive it:
#   docs/window-first-start.png     the window as it first opens
#   docs/window-full-reading.png    docs/colourful-icon.svg after "Convert", and the result box
#                                   offering the full reading
#   docs/window-fit.png             the same icon read in full and fitted to the safe zone
#   docs/window-silhouette.png      the same with the themed icon picked as a silhouette
#   docs/launcher-view.png          the larger view of the squircle mask and both themed icons
#   docs/window-converting.png      the window while a generated 29 MB SVG converts
# Needs the Debian packages xvfb, openbox, xdotool, imagemagick and python3.
# Usage: scripts/screenshots.sh [PROGRAM]   (default: build/bin/quillmere)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/bin/quillmere}")
for tool in Xvfb openbox xdotool import convert python3; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 1; }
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
cp docs/colourful-icon.svg "$demo/launcher.svg"
# Choices of an earlier run would change the first start.
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# About 29 MB: 150,000 coloured paths, each on lines of its own.
python3 - "$demo/large.svg" <<'PY'
import sys
with open(sys.argv[1], "w") as out:
    out.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 108 108">\n')
    for i in range(150000):
        x, y = i % 97, (i // 97) % 97
        out.write('<path fill="#%06x"\n      d="M%d %d h9 v9 h-9 z m1 1 l3 0 l0 3 l-3 0 z m4 4 l2 0 l0 2 l-2 0 z m-2 -3 l1 1 l-1 1 z m3 -1 l1 0 l0 1 l-1 0 z m-4 5 l1 1 l-1 1 z"\n      stroke="none" opacity="0.9" data-i="%d"/>\n'
                  % ((i * 2654435761) & 0xFFFFFF, x, y, i))
    out.write('</svg>\n')
PY

Xvfb -displayfd 3 -screen 0 1280x800x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
openbox --config-file "$PWD/docs/openbox-rc.xml" >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

shot() { import -window "$1" -frame "docs/$2"; echo "docs/$2 written"; }
# The whole screen, cut to what is drawn on it: the window and the boxes it opened.
screen_shot() { import -window root "$work/screen.png"; convert "$work/screen.png" -trim +repage "docs/$1"; echo "docs/$1 written"; }
open_svg() {
  xdotool key ctrl+o
  xdotool search --sync --onlyvisible --name '^Open' >/dev/null
  sleep 0.3
  xdotool type --delay 10 "$1"
  xdotool key Return
}

"$program" >/dev/null 2>&1 &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name '^Quillmere$' | head -1)
xdotool windowactivate --sync "$window"
sleep 0.5
shot "$window" window-first-start.png

open_svg "$demo/launcher.svg"
sleep 1.5
xdotool key alt+c                       # "Convert"; the text search leaves the circles out
xdotool search --sync --onlyvisible --name '^Quillmere$' >/dev/null
sleep 1.5
screen_shot window-full-reading.png
xdotool key alt+f                       # "Convert with the full reading"
sleep 2
xdotool key Escape                      # the second result box
sleep 0.5
xdotool windowactivate --sync "$window"
xdotool key alt+t                       # "Fit to safe zone"
sleep 1
xdotool key alt+c                       # converted again at that size
sleep 2
xdotool key Escape                      # its result box
sleep 0.5
xdotool windowactivate --sync "$window"
shot "$window" window-fit.png
xdotool key alt+h Up                    # "Themed icon": Silhouette, drawn at once
sleep 2
shot "$window" window-silhouette.png
xdotool key Down                        # back to tones
sleep 1

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 736 + 76 + 32)) $((Y + 24 + 32)) click 1   # the squircle
view=$(xdotool search --sync --onlyvisible --name 'themed icons$' | head -1)
sleep 2
shot "$view" launcher-view.png
xdotool windowactivate --sync "$view" key Escape
sleep 0.3

xdotool windowactivate --sync "$window"
open_svg "$demo/large.svg"
sleep 3
xdotool key alt+c
sleep 1
shot "$window" window-converting.png
