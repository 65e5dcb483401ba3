#!/usr/bin/env bash
# Drives quillmere-draw: pictures written, their size, messages and exit status.
set -u
draw=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=$draw
source "$(dirname "$0")/../CommandChecks.sh"

# The width and height a PNG's header gives, as "WxH".
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}

run --size 40 "$data/drawing/ring.xml" "$work/ring.png"
check "draws a drawable" test "$status" = 0
check "at the size asked" test "$(png_size "$work/ring.png")" = 40x40

run "$data/drawing/ring.svg" "$work/svg.png"
check "draws an SVG at 108 pixels" test "$status" = 0 -a "$(png_size "$work/svg.png")" = 108x108

run --size 48 --icon teardrop "$data/drawing/clip.xml" "$data/drawing/ring.xml" "$work/icon.png"
check "composes an icon" test "$status" = 0 -a "$(png_size "$work/icon.png")" = 48x48

run --themed dark circle "$data/drawing/ring.xml" "$work/themed.png"
check "draws a themed icon" test "$status" = 0 -a -s "$work/themed.png"

printf '<vector xmlns:android="http://schemas.android.com/apk/res/android" android:width="1dp"\n android:height="1dp" android:viewportWidth="1" android:viewportHeight="1">\n<path android:pathData="M0 0 a1 1 0 00-1 1"/></vector>\n' >"$work/packed.xml"
run "$work/packed.xml" "$work/packed.png"
check "a drawable Android aborts on fails" test "$status" = 1
check "... saying where and why" test "$err" = "quillmere-draw: $work/packed.xml: line 3: <path> android:pathData: command \"a\" at position 5 has 6 numbers, not a multiple of 7"
check "... and writes nothing" test ! -e "$work/packed.png"

run --icon oval "$data/drawing/ring.xml" "$data/drawing/ring.xml" "$work/oval.png"
check "an unknown mask is a usage error" test "$status" = 2
run --size 0 "$data/drawing/ring.xml" "$work/zero.png"
check "a size of 0 is a usage error" test "$status" = 2
run "$data/drawing/ring.xml"
check "a missing output is a usage error" test "$status" = 2
run "$work/missing.xml" "$work/missing.png"
check "a missing input fails" test "$status" = 1

finish
