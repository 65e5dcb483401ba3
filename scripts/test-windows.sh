#!/usr/bin/env bash
# Cross-builds the converter, quillmere-convert and its export for 64-bit Windows with
# MinGW-w64 into build-windows/ and runs their tests under Wine.
#   build-windows/bin/quillmere-convert.exe   one self-contained program (with
#   build-windows/bin/quillmere-export.exe    the --res export beside it)
# The libraries it links are built once from Debian's sources (scripts/windows-deps.sh)
# and kept in build-windows/deps; Wine's own folder is build-windows/wine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-windows

packages=(cmake ninja-build make pkg-config dpkg-dev googletest g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# The libraries' sources come from Debian's source packages.
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    $sudo tee /etc/apt/sources.list.d/quillmere-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

bash scripts/windows-deps.sh "$build"

export WINEPREFIX=$(pwd)/$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# A new Wine folder is made first, and all that making it started has ended before a test runs.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
# One Wine server for all the runs, so that each program starts in a fraction of a second
# (one that already runs for this Wine folder serves as well).
wineserver -p 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT

deps=$(pwd)/$build/deps
export PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig PKG_CONFIG_PATH=
# The Linux build's converter, where scripts/test.sh or scripts/build.sh made one: the
# Windows build must convert and export exactly as it does.
linux_convert=
[ -x build/bin/quillmere-convert ] && linux_convert=$(pwd)/build/bin/quillmere-convert
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/MinGW-w64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$deps" -DQUILLMERE_LINUX_CONVERT="$linux_convert" \
    -DPKG_CONFIG_ARGN=--static -DQUILLMERE_BUILD_UI=OFF -DQUILLMERE_BUILD_BENCH=OFF -DQUILLMERE_BUILD_TESTS=ON \
    >/dev/null
cmake --build "$build" -j2
# Started once before the tests: Wine brings up its own services with the first program.
/usr/lib/wine/wine64 "$build/bin/quillmere-convert.exe" --version
ctest --test-dir "$build" -j2 --output-on-failure
