#!/usr/bin/env bash
# Every fixture's three drawables, those mapped through a group included, and those the
# SVG reading writes (gradients inline, clip paths) must compile and link with Android's
# resource tools.
set -eu
convert=$1
data=$2
framework=/usr/share/android-framework-res/framework-res.apk
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/out" "$work/res/drawable"
"$convert" --quiet --output-dir "$work/out" "$data"/*.svg "$data"/faithful/*.svg "$data"/report/*.svg >/dev/null 2>&1
# The small canvases are mapped through a group: that form must link too.
grep -q '<group android:scaleX=' "$work/out/home_Foreground.xml"
# Read as SVG: the feature fixtures, the conformance families and the real icons, each set in a folder of its own
# since names repeat across sets.
for set in "$data"/svg "$data"/icons/*/ "$data"/conformance/*/; do
    prefix=full_$(basename "$set")_
    mkdir -p "$work/full"
    # A fixture's NAME.expected.svg is only the picture it is compared with.
    files=()
    for svg in "$set"/*.svg; do
        [[ $svg == *.expected.svg ]] || files+=("$svg")
    done
    "$convert" --read svg --quiet --output-dir "$work/full" "${files[@]}" >/dev/null 2>&1
    for xml in "$work/full"/*.xml; do mv "$xml" "$work/out/$prefix$(basename "$xml")"; done
done
grep -q '<aapt:attr name="android:fillColor">' "$work"/out/full_svg_gradients_Foreground.xml
grep -q '<clip-path ' "$work"/out/full_svg_clips_Foreground.xml
grep -q '<clip-path ' "$work"/out/full_painting_markers-viewport_Foreground.xml
count=0
for xml in "$work/out"/*.xml; do
    name=$(basename "$xml" .xml | tr 'A-Z' 'a-z' | tr -c 'a-z0-9_\n' '_').xml
    cp "$xml" "$work/res/drawable/$name"
    count=$((count + 1))
done
cat >"$work/AndroidManifest.xml" <<'MANIFEST'
<manifest xmlns:android="http://schemas.android.com/apk/res/android" package="dev.quillmere.check" />
MANIFEST
aapt2 compile --dir "$work/res" -o "$work/compiled.zip"
# aapt2 goes on past a value too long for its string pool, writing STRING_TOO_LARGE in its
# place, which the drawable then cannot parse: that is a failure too.
aapt2 link -I "$framework" --manifest "$work/AndroidManifest.xml" -o "$work/check.apk" "$work/compiled.zip" 2>"$work/link.log" ||
    { cat "$work/link.log" >&2; exit 1; }
if grep -q STRING_TOO_LARGE "$work/link.log"; then
    cat "$work/link.log" >&2
    exit 1
fi
echo "$count passed, 0 failed"
