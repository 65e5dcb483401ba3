#!/usr/bin/env bash
# quillmere-convert and the files around it: inputs that are pipes or never end,
# outputs that are links, read-only or claimed twice, a full disk, a killed process.
set -u
convert=$1
data=$2
work=$(mktemp -d)
cleanup() {
    [ -n "${disk_mounted:-}" ] && umount -l "$work/disk" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
program=$convert
source "$(dirname "$0")/../CommandChecks.sh"
# Set when the converter is the Windows build run under Wine.
windows=${QUILLMERE_WINDOWS:-}

# Files in a folder, one name a line, hidden ones included.
listing() { (cd "$1" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | sort); }
paths_in() { grep -c '<path ' "$1"; }
# settle FOLDER: waits, on Windows, until the hidden names a stop deleted are gone. A stop
# deletes staged files while they are open, and they go once the process's handles close:
# on Windows before its end is seen, under Wine a moment after, when the wine server notices.
settle() {
    [ -n "$windows" ] || return 0
    for _ in $(seq 500); do
        listing "$1" | grep -q '^\.' || return 0
        sleep 0.02
    done
}

expected_paths=$(grep -c '<path' "$data/icon.svg")
mkdir "$work/ref"
run --output-dir "$work/ref" "$data/icon.svg"
check "reference conversion" test "$status" = 0

# --- inputs read once --------------------------------------------------------------
mkdir "$work/pipe"
cat "$data/icon.svg" | "$convert" --output-dir "$work/pipe" /dev/stdin >"$work/out" 2>"$work/err"
check "stdin pipe: status 0" test $? = 0
for layer in Foreground Monochrome Background; do
    check "stdin pipe: $layer as from the file" cmp -s "$work/pipe/stdin_$layer.xml" "$work/ref/icon_$layer.xml"
done
if [ -z "$windows" ]; then
run --output-dir "$work/pipe" <(cat "$data/icon.svg")
check "process substitution: status 0" test "$status" = 0
name=$(basename "$(head -n 1 "$work/out")")
check "process substitution: monochrome has every path" \
    test "$(paths_in "$work/pipe/${name%_Foreground.xml}_Monochrome.xml")" = "$(paths_in "$work/ref/icon_Monochrome.xml")"

mkfifo "$work/fifo.svg"
(cat "$data/icon.svg" >"$work/fifo.svg" &)
timeout 10 "$convert" --output-dir "$work/pipe" "$work/fifo.svg" >"$work/out" 2>"$work/err"
check "FIFO: read once, no hang" test $? = 0
check "FIFO: monochrome as from the file" cmp -s "$work/pipe/fifo_Monochrome.xml" "$work/ref/icon_Monochrome.xml"
else
    skip "FIFOs and process substitution (/dev/fd): Windows has neither"
fi

# Devices and descriptors write into the current folder, named after their last path
# component; "-" is standard input, named after --name. Nothing goes into /dev.
mkdir "$work/here"
cd "$work/here" || exit 1
cat "$data/icon.svg" | "$convert" /dev/stdin >"$work/out" 2>/dev/null
check "/dev/stdin: status 0" test $? = 0
check "/dev/stdin: the paths printed" test "$(cat "$work/out")" = "$(printf 'stdin_%s.xml\n' Foreground Monochrome Background)"
check "/dev/stdin: nothing in /dev" test ! -e /dev/stdin_Foreground.xml
if [ -z "$windows" ]; then
    run <(cat "$data/icon.svg")
    name=$(head -n 1 "$work/out")
    check "process substitution: into the current folder" test "$name" = "$(basename "$name")"
    check "process substitution: named after the descriptor" test -n "$(echo "$name" | grep -x '[0-9]*_Foreground.xml')"
    fd=${name%_Foreground.xml}
    others="${fd}_Background.xml ${fd}_Foreground.xml ${fd}_Monochrome.xml "
fi
cat "$data/icon.svg" | "$convert" - >"$work/out" 2>/dev/null
check "-: status 0" test $? = 0
cat "$data/colors.svg" | "$convert" --name logo --output-dir "$work/here/sub" - >"$work/out" 2>/dev/null
check "- with --name: status 0" test $? = 0
check "- with --name: named after it" test "$(head -n 1 "$work/out")" = "$work/here/sub/logo_Foreground.xml"
for layer in Foreground Monochrome Background; do
    check "stdin, -: $layer as from the file" cmp -s "stdin_$layer.xml" "$work/ref/icon_$layer.xml"
done
check "-: nothing else written" test "$(listing . | tr '\n' ' ')" = "${others:-}stdin_Background.xml stdin_Foreground.xml stdin_Monochrome.xml sub "
if [ -z "$windows" ]; then
    # A FIFO in an ordinary folder keeps its drawables beside it.
    mkfifo "$work/here/sub/pipe.svg"
    (cat "$data/icon.svg" >"$work/here/sub/pipe.svg" &)
    timeout 10 "$convert" "$work/here/sub/pipe.svg" >/dev/null 2>&1
    check "FIFO: drawables beside it" cmp -s "$work/here/sub/pipe_Foreground.xml" "$work/ref/icon_Foreground.xml"
fi
cd "$work" || exit 1
for args in "--name logo $data/icon.svg" "--name a/b -" "--name .. -" "--output-dir= $data/icon.svg"; do
    # shellcheck disable=SC2086
    run $args
    check "usage error for '$args'" test "$status" = 2
done

# A folder converts the SVGs directly in it, in name order, into a new --output-dir.
mkdir -p "$work/folder/nested.svg" "$work/folder/deeper"
cp "$data/icon.svg" "$work/folder/b.SVG"
cp "$data/colors.svg" "$work/folder/a.svg"
cp "$data/icon.svg" "$work/folder/.hidden.svg"
cp "$data/icon.svg" "$work/folder/deeper/c.svg"
echo text >"$work/folder/notes.txt"
run --output-dir "$work/made/here" "$work/folder/"
check "folder: status 0" test "$status" = 0
check "folder: its SVGs in name order" test "$(grep _Foreground "$work/out")" = "$work/made/here/a_Foreground.xml
$work/made/here/b_Foreground.xml"
check "folder: converted" cmp -s "$work/made/here/b_Monochrome.xml" "$work/ref/icon_Monochrome.xml"
check "folder: summary" grep -qxF "quillmere-convert: 2 SVGs: 2 converted, 2 of them with warnings; 0 failed" "$work/err"
run "$work/folder/deeper" "$work/folder/nested.svg"
check "folder without SVGs: status 1" test "$status" = 1
check "folder without SVGs: named" grep -qxF "quillmere-convert: The folder \"$work/folder/nested.svg\" holds no SVG file" "$work/err"
check "folder without SVGs: the other converted" test -s "$work/folder/deeper/c_Foreground.xml"
echo file >"$work/made/file"
run --output-dir "$work/made/file/sub" "$data/icon.svg"
check "--output-dir under a file: status 1" test "$status" = 1
check "--output-dir under a file: named" grep -qF "quillmere-convert: Cannot create folder \"$work/made/file/sub\". " "$work/err"

# An endless input ends at the limit, in bounded time and memory, with the file named.
start=$(date +%s)
run --output-dir "$work/pipe" --max-input-size 8M /dev/zero
check "/dev/zero: status 1" test "$status" = 1
check "/dev/zero: file and limit named" \
    test "$err" = 'quillmere-convert: Cannot open file "/dev/zero". It is larger than the input limit of 8 MiB'
check "/dev/zero: bounded time" test $(($(date +%s) - start)) -le 5
if [ -n "${QUILLMERE_SANITIZED:-}" ]; then
    skip "/dev/zero peak memory: a sanitizer build holds shadow memory and a quarantine of freed blocks"
elif [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$work/rss" "$convert" --output-dir "$work/pipe" --max-input-size 64M /dev/zero >/dev/null 2>&1
    check "/dev/zero: peak memory within three times the limit" test "$(tail -n 1 "$work/rss")" -lt $((3 * 64 * 1024))
fi
head -c 5000 "$data/icon.svg" >"$work/small.svg"
run --output-dir "$work/pipe" --max-input-size=100 "$work/small.svg"
check "regular file over the limit: named" grep -qxF "quillmere-convert: Cannot open file \"$work/small.svg\". It is larger than the input limit of 100 bytes" "$work/err"
for size in 0 -5 12X 1.5M ""; do
    run --max-input-size "$size" "$data/icon.svg"
    check "--max-input-size '$size' is a usage error" test "$status" = 2
done

# --- outputs -----------------------------------------------------------------------
# Two inputs that would write the same drawables: the second fails naming both.
mkdir "$work/a" "$work/b" "$work/same"
cp "$data/icon.svg" "$work/a/icon.svg"
cp "$data/colors.svg" "$work/b/icon.svg"
run --output-dir "$work/same" "$work/a/icon.svg" "$work/b/icon.svg"
check "same names: status 1" test "$status" = 1
check "same names: both inputs named" grep -qxF "quillmere-convert: Cannot create file \"$work/same/icon_Foreground.xml\" for \"$work/b/icon.svg\". It is written for \"$work/a/icon.svg\" already" "$work/err"
for layer in Foreground Monochrome Background; do
    check "same names: the first one's $layer stays" cmp -s "$work/same/icon_$layer.xml" "$work/ref/icon_$layer.xml"
done

# A symlinked output is written through; the link stays a link.
mkdir "$work/linked" "$work/shared"
echo old >"$work/shared/icon_Foreground.xml"
ln -s ../shared/icon_Foreground.xml "$work/linked/icon_Foreground.xml"
run --output-dir "$work/linked" "$data/icon.svg"
check "symlinked output: status 0" test "$status" = 0
if [ -z "$windows" ]; then
    check "symlinked output: still a link" test -L "$work/linked/icon_Foreground.xml"
    check "symlinked output: target replaced" cmp -s "$work/shared/icon_Foreground.xml" "$work/ref/icon_Foreground.xml"
else
    # Wine shows a Unix symlink as a plain file, which the rename replaces; Windows' own
    # links are written through.
    check "symlinked output, Wine: replaced by the file" cmp -s "$work/linked/icon_Foreground.xml" "$work/ref/icon_Foreground.xml"
    check "symlinked output, Wine: its target kept" test "$(cat "$work/shared/icon_Foreground.xml")" = old
fi

# An output that is an input under any name is refused, read-only or forced alike, and
# the input kept: LINK OUTPUT INPUTS... (the first input is the one refused).
while read -r how output inputs; do
    rm -rf "$work/self" && mkdir "$work/self"
    cp "$data/icon.svg" "$work/self/a.svg"
    cp "$data/colors.svg" "$work/self/b.svg"
    (cd "$work/self" && ${how//_/ } a.svg "$output")
    # shellcheck disable=SC2086
    run --force $(printf "$work/self/%s " $inputs)
    owner=${output%_Foreground.xml}.svg
    check "$how $output: status 1" test "$status" = 1
    check "$how $output: refused naming the input" grep -qxF "quillmere-convert: Cannot create file \"$work/self/$output\". It is the input \"$work/self/a.svg\"" "$work/err"
    check "$how $output: input kept" cmp -s "$work/self/a.svg" "$data/icon.svg"
    check "$how $output: no drawable of $owner" test ! -e "$work/self/${owner%.svg}_Monochrome.xml"
done <<EOF2
ln_-s a_Foreground.xml a.svg
ln a_Foreground.xml a.svg
ln_-s b_Foreground.xml a.svg b.svg
ln b_Foreground.xml b.svg a.svg
EOF2

# A read-only output is refused, the whole set kept, unless --force; its mode stays.
mkdir "$work/ro"
for layer in Foreground Monochrome Background; do echo "old $layer" >"$work/ro/icon_$layer.xml"; done
chmod 0444 "$work/ro/icon_Monochrome.xml"
run --output-dir "$work/ro" "$data/icon.svg"
check "read-only output: status 1" test "$status" = 1
check "read-only output: refused like cp" test "$err" = "quillmere-convert: Cannot create file \"$work/ro/icon_Monochrome.xml\". The file is read-only (--force replaces it)"
for layer in Foreground Monochrome Background; do
    check "read-only output: $layer kept" test "$(cat "$work/ro/icon_$layer.xml")" = "old $layer"
done
run --force --output-dir "$work/ro" "$data/icon.svg"
check "--force: status 0" test "$status" = 0
check "--force: replaced" cmp -s "$work/ro/icon_Monochrome.xml" "$work/ref/icon_Monochrome.xml"
check "--force: mode kept" test "$(stat -c %a "$work/ro/icon_Monochrome.xml")" = 444

# A full disk while the set is written keeps the old set byte for byte.
mkdir "$work/disk"
if mount -t tmpfs -o size=128k quillmere-test "$work/disk" 2>/dev/null; then
    disk_mounted=1
    for layer in Foreground Monochrome Background; do echo "old $layer" >"$work/disk/big_$layer.xml"; done
    awk 'BEGIN { print "<svg>"; for (i = 0; i < 3000; ++i) printf "<path d=\"M%d 0h10v10h-10z\"/>\n", i; print "</svg>" }' >"$work/big.svg"
    run --output-dir "$work/disk" "$work/big.svg"
    check "full disk: status 1" test "$status" = 1
    check "full disk: says so" grep -qF "No space left on device" "$work/err"
    for layer in Foreground Monochrome Background; do
        check "full disk: old $layer kept" test "$(cat "$work/disk/big_$layer.xml")" = "old $layer"
    done
    check "full disk: nothing left behind" test "$(listing "$work/disk" | wc -l)" = 3
else
    skip "full disk: mounting a small tmpfs was refused (needs root)"
fi

# Killed while it writes a large set: no file of its own is left, the old set stays.
awk 'BEGIN { print "<svg>"; for (i = 0; i < 1000000; ++i) printf "<path d=\"M%d 0h10v10h-10zM3 4l5 6\" fill=\"#123456\"/>\n", i; print "</svg>" }' >"$work/huge.svg"
for signal in KILL TERM INT; do
    mkdir "$work/kill-$signal"
    for layer in Foreground Monochrome Background; do echo "old $layer" >"$work/kill-$signal/huge_$layer.xml"; done
    # A background job of a script starts with SIGINT ignored; the converter gets it as from a terminal.
    env --default-signal=INT "$convert" --output-dir "$work/kill-$signal" "$work/huge.svg" >/dev/null 2>&1 &
    pid=$!
    # Killed while it writes: once its files in the output folder are open (on Windows
    # they have hidden names there).
    for _ in $(seq 1000); do
        ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF "$work/kill-$signal/" && break
        [ -n "$windows" ] && listing "$work/kill-$signal" | grep -q '^\.' && break
        sleep 0.01
    done
    kill -s "$signal" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=$?
    if [ -z "$windows" ]; then
        check "SIG$signal: killed by it" test "$status" -gt 128
        check "SIG$signal: no stray file" test "$(listing "$work/kill-$signal" | wc -l)" = 3
    elif [ "$signal" = INT ]; then
        # Wine hands SIGINT to the console's handlers as Ctrl+C, and the converter's removes
        # its staged files. (Wine's last handler ends the process with status 0, where
        # Windows gives STATUS_CONTROL_C_EXIT.)
        settle "$work/kill-$signal"
        check "SIG$signal: no stray file" test "$(listing "$work/kill-$signal" | wc -l)" = 3
    else
        # Windows has no unnamed files, and a process ended outright leaves its staged
        # files behind under hidden names, beside the old set.
        check "SIG$signal: ended" test "$status" != 0
        check "SIG$signal: only hidden names left" test -z "$(listing "$work/kill-$signal" | grep -v '^\.huge_.*\.xml\.[a-z0-9]\{6\}$' | grep -v '^huge_')"
    fi
    for layer in Foreground Monochrome Background; do
        check "SIG$signal: old $layer kept" test "$(cat "$work/kill-$signal/huge_$layer.xml")" = "old $layer"
    done
done

# Stopped once the first file of a batch is in place: the stop waits until that SVG's set
# is whole, and the sets after it stay old.
mkdir "$work/stop"
for n in 1 2 3; do cp "$data/icon.svg" "$work/stop/i$n.svg"; done
if [ -n "$windows" ]; then
    skip "stopped while placing: under Wine the wine server makes the renames, out of strace's sight"
elif ! can_trace; then
    skip "stopped while placing: strace cannot trace here"
else for signal in TERM INT; do
    for n in 1 2 3; do
        for layer in Foreground Monochrome Background; do echo "old $layer" >"$work/stop/i${n}_$layer.xml"; done
    done
    stop_at_first_rename "$signal" "$convert" "$work/stop/i1.svg" "$work/stop/i2.svg" "$work/stop/i3.svg" >/dev/null 2>&1
    check "SIG$signal while placing: stopped by it" test $? = $((128 + $(kill -l "$signal")))
    for layer in Foreground Monochrome Background; do
        check "SIG$signal while placing: first set's $layer new" cmp -s "$work/stop/i1_$layer.xml" "$work/ref/icon_$layer.xml"
        check "SIG$signal while placing: later sets' $layer old" test "$(cat "$work/stop/i2_$layer.xml" "$work/stop/i3_$layer.xml")" = "old $layer"$'\n'"old $layer"
    done
    check "SIG$signal while placing: no stray file" test "$(listing "$work/stop" | wc -l)" = 12
done; fi

# A batch that stages more files than the C library lets a process keep open (Windows' 2,048,
# of which a batch takes half) places sets early and still converts every SVG.
mkdir "$work/many"
for i in $(seq 350); do cp "$data/icon.svg" "$work/many/i$i.svg"; done
run --quiet "$work"/many/*.svg
check "many SVGs: status 0" test "$status" = 0
check "many SVGs: every set written, nothing else" test "$(listing "$work/many" | grep -c '_.*\.xml$')" = 1050 -a \
    "$(listing "$work/many" | wc -l)" = 1400

# Stopped (Ctrl+C) once a large batch has placed its first file: no staged file is left,
# and every SVG's set is whole, new or not written at all. On Windows the batch places
# sets early, so the stop comes while more are staged and placed.
mkdir "$work/stopped"
for i in $(seq 351 700); do cp "$data/icon.svg" "$work/many/i$i.svg"; done
env --default-signal=INT "$convert" --quiet --output-dir "$work/stopped" "$work"/many/*.svg >/dev/null 2>&1 &
pid=$!
for _ in $(seq 3000); do
    listing "$work/stopped" | grep -q '^i' && break
    sleep 0.01
done
kill -s INT "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
settle "$work/stopped"
check "Ctrl+C in a batch: no staged file left" test -z "$(listing "$work/stopped" | grep '^\.')"
check "Ctrl+C in a batch: every set whole" test -z "$(listing "$work/stopped" | sed 's/_[A-Za-z]*\.xml$//' | sort | uniq -c | awk '$1 != 3')"
if [ -n "$windows" ]; then
    check "Ctrl+C in a batch: stopped before the end" test "$(listing "$work/stopped" | wc -l)" -lt 2100
fi

# A large input starts the converter again with huge pages asked for: the same drawables as
# when the user's own setting says otherwise.
mkdir "$work/huge-pages" "$work/small-pages"
run --output-dir "$work/huge-pages" "$work/huge.svg"
check "large input: converted" test "$status" = 0
GLIBC_TUNABLES=glibc.malloc.hugetlb=0 "$convert" --output-dir "$work/small-pages" "$work/huge.svg" >/dev/null 2>&1
check "large input: the same drawables" diff -r "$work/huge-pages" "$work/small-pages"

finish
