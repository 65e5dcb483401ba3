#!/usr/bin/env bash
# Cross-builds the libraries the Windows build links, from Debian's own sources, as static
# MinGW-w64 archives installed into build-windows/deps. Debian packages none of them for
# MinGW except zlib. Each library is built once; a later run finds its stamp and skips it.
#   cairo 1.16 + pixman: the drawing, with only the image surface (no fonts, no system
#     surfaces), the same versions as the Linux build's so that icons draw alike;
#   libpng: the PNG files; pugixml: the XML; PCRE2: the tests' reference patterns;
#   GoogleTest: from /usr/src/googletest.
# Usage: scripts/windows-deps.sh [BUILD_DIR]   (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(realpath -m "${1:-build-windows}")
prefix=$build/deps
src=$build/deps-src
host=x86_64-w64-mingw32
jobs=${QUILLMERE_JOBS:-2}
mkdir -p "$prefix" "$src"

export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib STRIP=$host-strip
export PKG_CONFIG=pkg-config PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:/usr/$host/lib/pkgconfig PKG_CONFIG_PATH=
cmake_cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW-w64.cmake" -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
             -DBUILD_SHARED_LIBS=OFF)

# unpack PACKAGE: the Debian source package's tree, patched as Debian builds it, in $src.
# Prints the folder. Where the archive lacks the Debian part, the upstream tarball is used.
unpack() {
    local package=$1 dir
    (cd "$src" && ls "$package"_*.dsc >/dev/null 2>&1 ||
        apt-get source -qq --download-only "$package" >/dev/null 2>&1 || true)
    dir=$(cd "$src" && find . -maxdepth 1 -type d -name "$package-[0-9]*" | head -1)
    if [ -z "$dir" ]; then
        (cd "$src" && { dpkg-source -q -x "$package"_*.dsc >/dev/null 2>&1 ||
            tar xf "$(ls "$package"_*.orig.tar.* | head -1)"; })
        dir=$(cd "$src" && find . -maxdepth 1 -type d -name "$package-[0-9]*" | head -1)
    fi
    [ -n "$dir" ] || { echo "windows-deps: no source of $package (deb-src lines in apt's sources?)" >&2; exit 1; }
    echo "$src/${dir#./}"
}

# logged LIBRARY COMMAND...: runs the build step quietly into $src/LIBRARY.log, which is
# shown when the step fails.
logged() {
    local name=$1; shift
    "$@" >>"$src/$name.log" 2>&1 || { tail -n 40 "$src/$name.log" >&2; echo "windows-deps: $name failed" >&2; exit 1; }
}

built() { [ -f "$prefix/.built-$1" ]; }
mark() { touch "$prefix/.built-$1"; }

if ! built pugixml; then
    dir=$(unpack pugixml)
    logged pugixml cmake -S "$dir" -B "$src/pugixml-build" "${cmake_cross[@]}" -DPUGIXML_BUILD_TESTS=OFF
    logged pugixml cmake --build "$src/pugixml-build" -j"$jobs" --target install
    mark pugixml
fi

if ! built pcre2; then
    dir=$(unpack pcre2)
    logged pcre2 cmake -S "$dir" -B "$src/pcre2-build" "${cmake_cross[@]}" -DPCRE2_BUILD_PCRE2_8=OFF \
        -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_UNICODE=ON
    logged pcre2 cmake --build "$src/pcre2-build" -j"$jobs" --target install
    # The archive's declarations, not a DLL's imports.
    sed -i 's/^Cflags: .*/& -DPCRE2_STATIC/' "$prefix/lib/pkgconfig/libpcre2-16.pc"
    mark pcre2
fi

if ! built googletest; then
    logged googletest cmake -S /usr/src/googletest -B "$src/googletest-build" "${cmake_cross[@]}"
    logged googletest cmake --build "$src/googletest-build" -j"$jobs" --target install
    mark googletest
fi

if ! built libpng; then
    dir=$(unpack libpng1.6)
    logged libpng cmake -S "$dir" -B "$src/libpng-build" "${cmake_cross[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY=/usr/$host/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$host/include
    logged libpng cmake --build "$src/libpng-build" -j"$jobs" --target install
    mark libpng
fi

if ! built pixman; then
    dir=$(unpack pixman)
    (cd "$dir" && logged pixman ./configure --host=$host --prefix="$prefix" --enable-static --disable-shared \
        --disable-gtk --disable-libpng --disable-openmp &&
        logged pixman make -C pixman -j"$jobs" install && logged pixman make install-pkgconfigDATA)
    mark pixman
fi

if ! built cairo; then
    dir=$(unpack cairo)
    # Debian's patches change the C sources (kept) and the build files, whose generated
    # scripts are used as shipped: the build system's changes are for shared libraries.
    (cd "$dir" && find . \( -name Makefile.in -o -name configure -o -name aclocal.m4 -o -name config.h.in \) \
        -exec touch {} +)
    # The image surface and PNG files only: no fonts, no system surfaces, no tools. Its
    # file opening on Windows needs the UTF-16 conversion otherwise built only for fonts.
    (cd "$dir" && CPPFLAGS="-I$prefix/include -DCAIRO_WIN32_STATIC_BUILD -DCAIRO_HAS_UTF8_TO_UTF16=1" LDFLAGS="-L$prefix/lib" \
        logged cairo ./configure --host=$host --prefix="$prefix" --enable-static --disable-shared \
        --disable-xlib --disable-xcb --disable-ft --disable-fc --disable-win32 --disable-win32-font \
        --disable-ps --disable-pdf --disable-svg --disable-script --disable-interpreter --disable-trace \
        --disable-gobject --disable-full-testing --disable-valgrind --disable-symbol-lookup --enable-png &&
        logged cairo make -C src -j"$jobs" install)
    sed -i 's/^Cflags: .*/& -DCAIRO_WIN32_STATIC_BUILD/' "$prefix/lib/pkgconfig/cairo.pc"
    mark cairo
fi
echo "windows-deps: libraries in $prefix"
