#!/usr/bin/env bash
# Drives quillmere-convert --res as a developer would: the files of the icon, what stays
# untouched, and the messages and exit status of every kind of bad input.
set -u
convert=$1
data=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
program=$convert
source "$(dirname "$0")/../CommandChecks.sh"

# Every file below a folder with its checksum, to see that nothing changed.
snapshot() { (cd "$1" && find . -print0 | sort -z | xargs -0 -r sha1sum 2>/dev/null; find . | sort); }

files() { # res-folder, store icon: the sixteen paths in the order written
    local res=$1 name=$2
    printf '%s\n' "$res/drawable/${name}_foreground.xml" "$res/drawable/${name}_monochrome.xml" \
        "$res/drawable/${name}_background.xml" "$res/mipmap-anydpi-v26/$name.xml" "$res/mipmap-anydpi-v26/${name}_round.xml"
    for density in mdpi hdpi xhdpi xxhdpi xxxhdpi; do
        printf '%s\n' "$res/mipmap-$density/$name.png" "$res/mipmap-$density/${name}_round.png"
    done
    echo "$3"
}

mkdir -p "$work/p1/res/values" "$work/p1/res/drawable"
echo '<resources/>' >"$work/p1/res/values/strings.xml"
echo keep >"$work/p1/res/drawable/other.xml"
run --res "$work/p1/res" "$data/launcher.svg"
check "export: status 0" test "$status" = 0
check "export: the sixteen paths in order" test "$out" = "$(files "$work/p1/res" ic_launcher "$work/p1/ic_launcher-playstore.png")"
check "export: all written" test "$(files "$work/p1/res" ic_launcher "$work/p1/ic_launcher-playstore.png" | xargs ls 2>/dev/null | wc -l)" = 16
check "export: the themed icon's and the safe zone's warnings only" test "$err" = "quillmere-convert: warning: $data/launcher.svg: monochrome: the picture's colours become one silhouette in the themed icon (--read svg keeps them apart in tones)
quillmere-convert: warning: $data/launcher.svg: safe zone: the picture reaches 45 dp from the centre, beyond the 33 dp that no launcher mask cuts; a round mask cuts 36 % of it (--scale fit puts it inside)"
check "export: other files untouched" test "$(cat "$work/p1/res/drawable/other.xml")" = keep
check "export: background white by default" grep -q '#FFFFFF' "$work/p1/res/drawable/ic_launcher_background.xml"
check "export: no temporary left" test "$(find "$work/p1" -name '.*' | wc -l)" = 0

run --res "$work/p1/res/" --name ic_quill --background "money green" --scale 61 --store-icon "$work/store.png" "$data/icon.svg"
check "named export: status 0" test "$status" = 0
check "named export: what the drawables leave out is told" grep -q "^quillmere-convert: warning: $data/icon.svg: stroke: " "$work/err"
check "named export: store icon where asked" test "$(echo "$out" | tail -n 1)" = "$work/store.png"
check "named export: store icon written" test -s "$work/store.png"
check "named export: no store icon beside res" test ! -e "$work/p1/ic_quill-playstore.png"
check "named export: background colour" grep -q '#C0DCC0' "$work/p1/res/drawable/ic_quill_background.xml"
check "named export: adaptive icon names its layers" grep -q '@drawable/ic_quill_monochrome' "$work/p1/res/mipmap-anydpi-v26/ic_quill_round.xml"
check "named export: the first icon stays" test -s "$work/p1/res/mipmap-mdpi/ic_launcher.png"

# The background and a percentage scale work for the plain drawables too.
mkdir "$work/plain"
run --background "#3DDC84" --scale 50 --output-dir "$work/plain" "$data/launcher.svg"
check "plain: status 0" test "$status" = 0
check "plain: background colour" grep -q '#3DDC84' "$work/plain/launcher_Background.xml"
check "plain: scaled" grep -q 'android:scaleX="2.25"' "$work/plain/launcher_Foreground.xml"

# Exporting again replaces the set in place.
before=$(snapshot "$work/p1")
run --res "$work/p1/res" "$data/launcher.svg"
check "again: status 0" test "$status" = 0
check "again: same files, same bytes" test "$(snapshot "$work/p1")" = "$before"

# A read-only icon is refused and the whole set kept, unless --force.
chmod a-w "$work/p1/res/mipmap-hdpi/ic_launcher.png"
before=$(snapshot "$work/p1")
run --res "$work/p1/res" --background red "$data/launcher.svg"
check "read-only: status 1" test "$status" = 1
check "read-only: named" test "$err" = "quillmere-convert: Cannot create file \"$work/p1/res/mipmap-hdpi/ic_launcher.png\". The file is read-only (--force replaces it)"
check "read-only: set kept" test "$(snapshot "$work/p1")" = "$before"
run --force --res "$work/p1/res" --background red "$data/launcher.svg"
check "read-only, forced: status 0" test "$status" = 0
check "read-only, forced: replaced" grep -q '#FF0000' "$work/p1/res/drawable/ic_launcher_background.xml"

# The inode of each of the sixteen files of an export into FOLDER/res.
inodes() { files "$1/res" ic_launcher "$1/ic_launcher-playstore.png" | xargs stat -c %i; }

# Standard input, or a folder of one SVG, as the SVG; a folder of two is too many.
mkdir -p "$work/in/one" "$work/in/two"
cp "$data/launcher.svg" "$work/in/one/logo.svg"
cp "$data/launcher.svg" "$work/in/two/a.svg"
cp "$data/icon.svg" "$work/in/two/b.svg"
run --res "$work/in/folder/res" "$work/in/one"
check "folder of one SVG: status 0" test "$status" = 0
"$convert" --res "$work/in/stdin/res" - <"$data/launcher.svg" >"$work/out" 2>"$work/err"
check "standard input: status 0" test $? = 0
check "standard input: the icon's name" test "$(head -n 1 "$work/out")" = "$work/in/stdin/res/drawable/ic_launcher_foreground.xml"
check "standard input: as from the file" diff -r "$work/in/folder" "$work/in/stdin"
run --res "$work/in/many/res" "$work/in/two"
check "folder of two SVGs: status 2" test "$status" = 2
check "folder of two SVGs: why" test "$err" = "quillmere-convert: --res takes one SVG, the folder \"$work/in/two\" holds 2"
check "folder of two SVGs: nothing made" test ! -e "$work/in/many"

# The SVG itself as an output, by its path or through a link: refused, the SVG kept.
mkdir -p "$work/self/res"
cp "$data/launcher.svg" "$work/self/logo.svg"
ln -s logo.svg "$work/self/alias.png"
for target in logo.svg alias.png; do
    before=$(snapshot "$work/self")
    run --force --res "$work/self/res" --store-icon "$work/self/$target" "$work/self/logo.svg"
    check "store icon is the SVG ($target): status 1" test "$status" = 1
    check "store icon is the SVG ($target): named" test "$err" = "quillmere-convert: Cannot create file \"$work/self/$target\". It is the input \"$work/self/logo.svg\""
    check "store icon is the SVG ($target): nothing changed" test "$(snapshot "$work/self")" = "$before"
done

# On Windows, backslashes, spaces and names outside ASCII reach the export program whole:
# the same sixteen files as from plain paths.
if [ -n "${QUILLMERE_WINDOWS:-}" ]; then
    mkdir -p "$work/names/plain"
    cp "$data/launcher.svg" "$work/names/emoji 😀 图标.svg"
    run --res "$work/names/plain/res" "$data/launcher.svg"
    (cd "$work" && "$program" --res 'names\rés folder\res' 'names\emoji 😀 图标.svg' >/dev/null 2>&1)
    check "backslashes and names outside ASCII: status 0" test $? = 0
    check "backslashes and names outside ASCII: the same files" diff -r "$work/names/plain" "$work/names/rés folder"
fi

# Stopped once the first file is in place: the stop waits until all sixteen are.
if [ -n "${QUILLMERE_WINDOWS:-}" ]; then
    skip "stopped while placing: Wine hands signals to no console handler"
elif ! can_trace; then
    skip "stopped while placing: strace cannot trace here"
else for signal in TERM INT; do
    mkdir -p "$work/stop-$signal"
    run --res "$work/stop-$signal/res" "$data/launcher.svg"
    old_inodes=$(inodes "$work/stop-$signal")
    stop_at_first_rename "$signal" "$convert" --res "$work/stop-$signal/res" --background red "$data/launcher.svg" >/dev/null 2>&1
    check "SIG$signal while placing: stopped by it" test $? = $((128 + $(kill -l "$signal")))
    # A placed file is a new one: none of the sixteen keeps its old inode.
    check "SIG$signal while placing: every file new" test \
        "$(paste -d ' ' <(echo "$old_inodes") <(inodes "$work/stop-$signal") | awk '$1 == $2' | wc -l)" = 0
    check "SIG$signal while placing: the new background" grep -q '#FF0000' "$work/stop-$signal/res/drawable/ic_launcher_background.xml"
done; fi

# Bad input: a usage error says why and writes nothing.
for args in "--res $work/u --name Ic_Launcher" "--res $work/u --name 2icon" "--res $work/u --name class" \
    "--res $work/u --name ic.launcher" "--res $work/u --name=" "--res $work/u --scale 0" "--res $work/u --scale abc" \
    "--res $work/u --scale=-5" "--res $work/u --scale 1001" "--res $work/u --background nocolour" \
    "--name ic_quill" "--monochrome grey" "--monochrome tones" "--store-icon x.png" "--res $work/u --output-dir $work/o" "--res"; do
    # shellcheck disable=SC2086
    run $args "$data/icon.svg"
    check "usage error for '$args'" test "$status" = 2
    check "one error line and the hint for '$args'" test "$(wc -l <"$work/err")" = 2
    check "nothing written for '$args'" test ! -e "$work/u" -a ! -e "$work/o"
done
run --res "$work/u" --name Ic_Launcher "$data/icon.svg"
check "invalid name: why" grep -qF "invalid --name 'Ic_Launcher': a resource name must contain only [a-z0-9_]: Android wants lower-case letters" "$work/err"
run --res "$work/u" "$data/icon.svg" "$data/tricky.svg"
check "two SVGs: usage error" test "$status" = 2
check "two SVGs: why" grep -qF -- "--res takes one SVG, 2 given" "$work/err"

# A res folder that is a file.
echo file >"$work/resfile"
run --res "$work/resfile" "$data/icon.svg"
check "res is a file: status 1" test "$status" = 1
check "res is a file: named" test "$err" = "quillmere-convert: Cannot create folder \"$work/resfile\". Not a directory"
check "res is a file: untouched" test "$(cat "$work/resfile")" = file
check "res is a file: no store icon" test ! -e "$work/ic_launcher-playstore.png"

# A folder nobody may write to, root included.
run --res /sys/quillmere-res "$data/icon.svg"
check "unwritable: status 1" test "$status" = 1
check "unwritable: named" grep -qF 'quillmere-convert: Cannot create folder "/sys/quillmere-res". ' "$work/err"

# A failure at the last file leaves the earlier set as it was and makes no folder.
mkdir -p "$work/p2/res" "$work/p2/ic_launcher-playstore.png"
before=$(snapshot "$work/p2")
run --res "$work/p2/res" "$data/icon.svg"
check "last file fails: status 1" test "$status" = 1
check "last file fails: named" grep -qF "Cannot create file \"$work/p2/ic_launcher-playstore.png\". Is a directory" "$work/err"
check "last file fails: no folder made" test "$(snapshot "$work/p2")" = "$before"
before=$(snapshot "$work/p1")
run --res "$work/p1/res" --store-icon "$work/p2/ic_launcher-playstore.png" "$data/icon.svg"
check "last file fails over an earlier set: status 1" test "$status" = 1
check "last file fails over an earlier set: old set kept" test "$(snapshot "$work/p1")" = "$before"

# A file where a folder of the tree belongs.
mkdir -p "$work/p3/res"
echo file >"$work/p3/res/mipmap-hdpi"
run --res "$work/p3/res" "$data/icon.svg"
check "file in the way: status 1" test "$status" = 1
check "file in the way: named" test "$err" = "quillmere-convert: Cannot create folder \"$work/p3/res/mipmap-hdpi\". Not a directory"
check "file in the way: no folder made" test "$(cd "$work/p3" && find . | sort | tr '\n' ' ')" = ". ./res ./res/mipmap-hdpi "

# An SVG that cannot be read.
run --res "$work/p4/res" "$work/missing.svg"
check "missing SVG: status 1" test "$status" = 1
check "missing SVG: named" test "$err" = "quillmere-convert: Cannot open file \"$work/missing.svg\". No such file or directory"
check "missing SVG: nothing made" test ! -e "$work/p4"

# A converter installed without its export program says so, writes nothing and fails.
mkdir "$work/alone" "$work/lone"
# The Windows build's converter is a script that starts the .exe beside it under Wine.
cp "$convert" "$work/alone/"
[ -f "$convert.exe" ] && cp "$convert.exe" "$work/alone/"
program="$work/alone/$(basename "$convert")"
run --res "$work/lone/res" "$data/launcher.svg"
check "no export program: status 1" test "$status" = 1
check "no export program: says what it cannot start" grep -q '^quillmere-convert: cannot start .*quillmere-export: No such file or directory$' "$work/err"
check "no export program: nothing written" test -z "$(ls -A "$work/lone")"
program=$convert

finish
