#!/usr/bin/env bash
# Packs the build with cpack and checks the .deb: the programs in the folder for programs, their
# helpers in the folder they look in, the desktop entry and icon, no other program (no test or
# benchmark), and dependencies found by dpkg-shlibdeps.
# Usage: debian_package_test.sh BUILD_DIR BINDIR LIBEXEC_DIR LIBEXEC_FROM_BINDIR
set -u
build=$1 bindir=$2 libexecdir=$3 from_bindir=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=
. "$(dirname "$0")/../CommandChecks.sh"

if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
fi
deb=$(ls "$work"/quillmere_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $1, $6}')
has() { grep -qx -- "$1" <<<"$contents"; }

for p in quillmere quillmere-convert; do
    check "program $p" has "-rwxr-xr-x ./usr/$bindir/$p"
done
for p in quillmere-preview quillmere-export; do
    check "helper $p" has "-rwxr-xr-x ./usr/$libexecdir/$p"
done
check "the programs look for their helpers where they are" \
    test "$(realpath -m "/usr/$bindir/$from_bindir")" = "$(realpath -m "/usr/$libexecdir")"
check "desktop entry" has "-rw-r--r-- ./usr/share/applications/quillmere.desktop"
check "icon" has "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/quillmere.svg"
programs=$(awk '$1 ~ /^-..x/ {print $2}' <<<"$contents" | sort | tr '\n' ' ')
check "no other program ($programs)" test "$programs" = \
    "./usr/$bindir/quillmere ./usr/$bindir/quillmere-convert ./usr/$libexecdir/quillmere-export ./usr/$libexecdir/quillmere-preview "

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libcairo2 librsvg2-2 libqt6widgets6 qt6-qpa-plugins; do
    check "depends on $lib ($depends)" grep -q "\(^\|, \)$lib\b" <<<"$depends"
done
check "section" test "$(dpkg-deb -f "$deb" Section)" = graphics

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
