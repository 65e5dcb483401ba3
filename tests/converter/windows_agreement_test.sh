#!/usr/bin/env bash
# The Windows build (under Wine) against the Linux build on the test SVGs: in both readings
# the same drawables byte for byte and the same messages, and from --res the same files,
# its PNGs included. Both builds do their arithmetic in the same IEEE doubles and draw with
# the same cairo, so nothing may differ.
# Usage: windows_agreement_test.sh WINDOWS_CONVERT LINUX_CONVERT DATA
set -u
windows=$1
linux=$2
data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=
source "$(dirname "$0")/../CommandChecks.sh"

copy_test_svgs "$data" "$work/in"
n=$(ls "$work/in" | wc -l)

# convert BUILD PROGRAM ARGS...: runs PROGRAM in $work/BUILD, keeping what it printed there.
convert() {
    local build=$1 program=$2
    shift 2
    mkdir -p "$work/$build"
    (cd "$work/$build" && "$program" "$@" >>out 2>>err; echo "status $?" >>out)
}

for reading in text svg; do
    convert "linux-$reading" "$linux" --read "$reading" --output-dir drawables "$work"/in/*.svg
    convert "windows-$reading" "$windows" --read "$reading" --output-dir drawables "$work"/in/*.svg
    # A few of the report's SVGs are meant to fail in the SVG reading.
    check "--read $reading: the SVGs converted" test "$(ls "$work/linux-$reading/drawables" | wc -l)" -gt $((3 * n * 9 / 10))
    check "--read $reading: the same drawables and messages" diff -r "$work/linux-$reading" "$work/windows-$reading"
done

# The export in both readings, and in the SVG reading for icons of many colours:
# READING NAME SVG.
while read -r reading name svg; do
    convert res-linux "$linux" --read "$reading" --res "$name/res" --name "$name" "$data/$svg"
    convert res-windows "$windows" --read "$reading" --res "$name/res" --name "$name" "$data/$svg"
done <<'EOF_EXPORTS'
text launcher_text launcher.svg
svg launcher_svg launcher.svg
svg icon icon.svg
svg flag icons/flag-icons/br.svg
svg round_flag icons/circle-flags/za.svg
svg fluent icons/fluentui/add_circle_24_color.svg
EOF_EXPORTS
check "--res: every export wrote its PNGs" test "$(find "$work/res-linux" -name '*.png' | wc -l)" = 66
check "--res: the same files, PNGs included, and messages" diff -r "$work/res-linux" "$work/res-windows"

finish
