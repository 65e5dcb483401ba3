#!/usr/bin/env bash
# Drives quillmere-convert as a build script would: outputs, messages and exit status.
set -u
convert=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=$convert
source "$(dirname "$0")/../CommandChecks.sh"

cp "$data/icon.svg" "$work/logo.dark.svg"
run "$work/logo.dark.svg"
check "converts beside the input" test "$status" = 0
check "prints the three paths in order" test "$out" = "$work/logo.dark_Foreground.xml
$work/logo.dark_Monochrome.xml
$work/logo.dark_Background.xml"
check "background is 308 bytes" test "$(stat -c %s "$work/logo.dark_Background.xml")" = 308

mkdir "$work/res"
run --fill "money green" --output-dir "$work/res" "$data/icon.svg"
check "fill by name, case-insensitive" grep -q 'android:fillColor="#C0DCC0"' "$work/res/icon_Foreground.xml"
run --fill=#12aBcD --output-dir="$work/res" "$data/icon.svg"
check "fill as #RRGGBB" grep -q 'android:fillColor="#12ABCD"' "$work/res/icon_Foreground.xml"
run --fill "Button Face" --output-dir "$work/res" "$data/icon.svg"
check "system colour resolved" grep -q 'android:fillColor="#D4D0C8"' "$work/res/icon_Foreground.xml"

# A failing input is reported, the next one still converted, and existing outputs stay.
echo precious >"$work/res/missing_Foreground.xml"
printf '\xef\xbb\xbf<svg>\n<path d="\xff"/>' >"$work/badmark.svg"
echo precious >"$work/badmark_Foreground.xml"
mkdir "$work/folder.svg"
run "$work/missing.svg" "" "$work/folder.svg" "$work/badmark.svg" "$data/tricky.svg" --output-dir "$work/res"
check "failure gives status 1" test "$status" = 1
check "missing file named" grep -qxF "quillmere-convert: Cannot open file \"$work/missing.svg\". No such file or directory" "$work/err"
check "empty path named" grep -qxF 'quillmere-convert: Cannot open file "". No such file or directory' "$work/err"
check "folder without SVGs named" grep -qxF "quillmere-convert: The folder \"$work/folder.svg\" holds no SVG file" "$work/err"
check "encoding error" grep -qxF "quillmere-convert: Cannot read file \"$work/badmark.svg\". No mapping for the Unicode character exists in the target multi-byte code page (invalid UTF-8 on line 2)" "$work/err"
check "next input converted" test "$out" = "$work/res/tricky_Foreground.xml
$work/res/tricky_Monochrome.xml
$work/res/tricky_Background.xml"
check "existing output untouched" test "$(cat "$work/res/missing_Foreground.xml")" = precious
check "existing output beside input untouched" test "$(cat "$work/badmark_Foreground.xml")" = precious

run --output-dir "$work/nowhere/deeper" "$data/icon.svg"
check "missing output folder: made" test "$status" = 0 -a -s "$work/nowhere/deeper/icon_Foreground.xml"

# A folder nobody may write to, root included.
run --output-dir /sys "$data/icon.svg"
check "unwritable output folder: status 1" test "$status" = 1
check "unwritable output folder: named" grep -qF 'quillmere-convert: Cannot create file "/sys/icon_Foreground.xml". ' "$work/err"

run --fill None "$data/icon.svg"
check "--fill None: why" test "$(head -n 1 "$work/err")" = "quillmere-convert: --fill cannot be 'None': paths without a fill of their own are drawn in a colour (use #RRGGBB or a colour name such as Black)"
run --background none "$data/icon.svg"
check "--background none: why" test "$(head -n 1 "$work/err")" = "quillmere-convert: --background cannot be 'none': the background layer is one colour (use #RRGGBB or a colour name such as White)"
for args in "--bogus x.svg" "--fill chartreuse-ish x.svg" "--fill #12345 x.svg" "--fill Custom... x.svg" "" "--fill" \
    "--fill none x.svg" "--background NONE x.svg"; do
    # shellcheck disable=SC2086
    run $args
    check "usage error for '$args'" test "$status" = 2
    check "usage hint for '$args'" grep -q "Try 'quillmere-convert --help'" "$work/err"
    check "one error line for '$args'" test "$(wc -l <"$work/err")" = 2
done

# What the drawables leave out: one warning a line on stderr, nothing for a clean SVG.
cp "$data/report/circle.svg" "$data/report/clean.svg" "$work/"
run "$work/circle.svg"
check "findings: still converted" test "$status" = 0
check "findings: one warning a line" test "$(head -n 1 "$work/err")" = "quillmere-convert: warning: $work/circle.svg: <circle>: not drawn (2 times, first on line 3)"
check "findings: the picture beyond the safe zone" test "$(tail -n 1 "$work/err")" = "quillmere-convert: warning: $work/circle.svg: safe zone: the picture reaches 76.4 dp from the centre, beyond the 33 dp that no launcher mask cuts; a round mask cuts 100 % of it (--scale fit puts it inside)"
run --scale 70 "$work/clean.svg"
check "clean SVG inside the safe zone: silence" test -z "$err"
run "$work/clean.svg"
check "clean SVG at full size: a round mask cuts it" test "$err" = "quillmere-convert: warning: $work/clean.svg: safe zone: the picture reaches 45 dp from the centre, beyond the 33 dp that no launcher mask cuts; a round mask cuts 36 % of it (--scale fit puts it inside)"
run --scale fit "$work/clean.svg"
check "--scale fit: no warning" test -z "$err"
check "--scale fit: as large as the safe zone takes" grep -q 'android:scaleX="3.249"' "$work/clean_Foreground.xml"
run --quiet "$work/circle.svg"
check "--quiet: no warnings" test -z "$err"

rm "$work"/circle_*.xml
run --strict "$work/circle.svg" "$work/clean.svg"
check "--strict: status 1" test "$status" = 1
check "--strict: warning still shown" grep -qxF "quillmere-convert: warning: $work/circle.svg: <circle>: not drawn (2 times, first on line 3)" "$work/err"
check "--strict: the failure named" grep -q "^quillmere-convert: The SVG file \"$work/circle.svg\" holds what the drawables leave out" "$work/err"
check "--strict: nothing written for it" test -z "$(ls "$work" | grep '^circle_')"
check "--strict: a picture beyond the safe zone still converted" test -f "$work/clean_Background.xml"
check "summary after several inputs" test "$(tail -n 1 "$work/err")" = "quillmere-convert: 2 SVGs: 1 converted, 1 of them with warnings; 1 failed"
run --scale 70 "$work/circle.svg" "$work/clean.svg"
check "summary counts warnings" test "$(tail -n 1 "$work/err")" = "quillmere-convert: 2 SVGs: 2 converted, 1 of them with warnings; 0 failed"

cp "$data/report/png-renamed.svg" "$work/photo.svg"
run "$work/photo.svg"
check "a PNG named .svg is not an SVG" test "$err" = "quillmere-convert: warning: $work/photo.svg: \"$work/photo.svg\": not an SVG: not XML (No document element found) (line 4)"

# Read as SVG: shapes and strokes are drawn, mapped onto the 108 viewport, with no warning.
run --read svg --output-dir "$work" "$data/svg/shapes.svg"
check "--read svg: converted" test "$status" = 0
check "--read svg: only the safe zone's warning" test "$err" = "quillmere-convert: warning: $data/svg/shapes.svg: safe zone: the picture reaches 63.9 dp from the centre, beyond the 33 dp that no launcher mask cuts; a round mask cuts 54 % of it (--scale fit puts it inside)"
check "--read svg: a circle drawn" grep -q 'android:pathData="M45 67.5C45' "$work/shapes_Foreground.xml"
check "--read svg: a stroke drawn" grep -q 'android:strokeWidth="6.75"' "$work/shapes_Foreground.xml"
run --read=svg --precision 2 --output-dir "$work" "$data/svg/shapes.svg"
check "--precision: fewer digits" grep -q 'android:pathData="M45 68C45' "$work/shapes_Foreground.xml"
run --read text --output-dir "$work" "$data/svg/shapes.svg"
check "--read text: the text search" test "$(grep -c '<path' "$work/shapes_Foreground.xml")" = 0
printf '<svg xmlns="http://www.w3.org/2000/svg">\n<text>A</text><path d="M0 0h9v9z"/></svg>' >"$work/text.svg"
run --read svg --strict "$work/text.svg"
check "--read svg --strict: what Android cannot draw fails the SVG" test "$status" = 1
check "--read svg --strict: named" grep -qxF "quillmere-convert: warning: $work/text.svg: <text>: not drawn (line 2)" "$work/err"
check "--read svg --strict: nothing written" test ! -e "$work/text_Foreground.xml"
run --read svg "$data/report/png-renamed.svg" --output-dir "$work"
check "--read svg: not XML is an error" test "$status" = 1
check "--read svg: the error names the file and what it is" test "$err" = "quillmere-convert: The file \"$data/report/png-renamed.svg\" is not an SVG: not XML: No document element found at line 3"
check "--read svg: nothing written for a file that is no SVG" test ! -e "$work/png-renamed_Foreground.xml"
for args in "--read pdf x.svg" "--precision 0 x.svg" "--precision 18 x.svg" "--precision 5x x.svg"; do
    # shellcheck disable=SC2086
    run $args
    check "usage error for '$args'" test "$status" = 2
done

# Names outside ASCII convert (on Windows whatever its code page), and on Windows a
# backslash separates folders as a slash does.
mkdir "$work/names"
for name in "Ěšč" "图标" "emoji 😀"; do cp "$data/icon.svg" "$work/names/$name.svg"; done
run "$work/names/Ěšč.svg" "$work/names/图标.svg" "$work/names/emoji 😀.svg"
check "non-ASCII names: status 0" test "$status" = 0
check "non-ASCII names: converted" cmp -s "$work/names/emoji 😀_Foreground.xml" "$work/names/图标_Foreground.xml"
check "non-ASCII names: printed" grep -qxF "$work/names/Ěšč_Monochrome.xml" "$work/out"
if [ -n "${QUILLMERE_WINDOWS:-}" ]; then
    mkdir "$work/names/dir.v2"
    cp "$data/icon.svg" "$work/names/dir.v2/noext"
    cd "$work" || exit 1
    run 'names\图标.svg' 'names\dir.v2\noext' --output-dir 'names\out'
    check "backslashes: status 0" test "$status" = 0
    check "backslashes: the folder kept" test "$(sed -n 1p "$work/out")" = 'names\out/图标_Foreground.xml'
    check "backslashes: a dot in a folder is no extension" test -s "$work/names/out/noext_Background.xml"
    run 'names\dir.v2\noext'
    check "backslashes: beside the input" test -s "$work/names/dir.v2/noext_Monochrome.xml"
fi

run -h
check "-h" test "$status" = 0
check "-h shows usage" grep -q "^Usage: quillmere-convert" "$work/out"
run --help
check "--help" test "$status" = 0
check "--help shows usage" grep -q "^Usage: quillmere-convert" "$work/out"
run --version
check "--version" grep -qE "^quillmere-convert [0-9]+\.[0-9]+" "$work/out"

# A batch converts its SVGs on several threads: each one's drawables and messages are
# those it gets converted alone.
copy_test_svgs "$data" "$work/batch-in"
for reading in text svg; do
    mkdir "$work/batch-$reading" "$work/alone-$reading"
    : >"$work/alone-$reading.err"
    for svg in "$work"/batch-in/*.svg; do
        "$program" --read "$reading" --output-dir "$work/alone-$reading" "$svg" >/dev/null 2>>"$work/alone-$reading.err"
    done
    run --read "$reading" --output-dir "$work/batch-$reading" "$work"/batch-in/*.svg
    check "batch, --read $reading: the same drawables as one by one" diff -r "$work/alone-$reading" "$work/batch-$reading"
    check "batch, --read $reading: the same messages" \
        test "$(sed '$d' "$work/err" | sort)" = "$(sort "$work/alone-$reading.err")"
done

finish
