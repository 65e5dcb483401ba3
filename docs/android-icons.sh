#!/usr/bin/env bash
# Redraws docs/android-icons.png: the legacy launcher icons and the store icon that
# quillmere-convert --res draws from docs/sample-icon.svg, each density at its own size.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
convert=${1:-$repo/build/bin/quillmere-convert}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$convert" --quiet --res "$work/res" --read svg --background "#FFF8E1" --scale fit "$repo/docs/sample-icon.svg" >/dev/null
icons=()
for density in mdpi hdpi xhdpi xxhdpi xxxhdpi; do
  icons+=("$work/res/mipmap-$density/ic_launcher.png")
done
for density in mdpi hdpi xhdpi xxhdpi xxxhdpi; do
  icons+=("$work/res/mipmap-$density/ic_launcher_round.png")
done
montage -background '#3C3F41' "${icons[@]}" -tile 5x2 -geometry '+12+12' -gravity south -depth 8 "$work/legacy.png"
convert "$work/ic_launcher-playstore.png" -resize 256x256 "$work/store.png"
convert -background '#3C3F41' "$work/legacy.png" "$work/store.png" -gravity center +append \
  -bordercolor "#3C3F41" -border 12 +repage -depth 8 "$repo/docs/android-icons.png"
