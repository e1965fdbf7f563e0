#!/usr/bin/env bash
# Builds the libraries the game needs for WebAssembly from Debian's own source packages
# (emscripten's ports download at build time, which this project cannot rely on) into
# build/web-deps/prefix, the prefix the `web` CMake preset searches.
#
# Usage: scripts/build-web-deps.sh [--jobs N]
# Each library is built once; delete build/web-deps to start over.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=2
[[ "${1:-}" == "--jobs" ]] && jobs=$2

deps=$root/build/web-deps
src=$deps/src
prefix=$deps/prefix
mkdir -p "$src" "$prefix/lib/pkgconfig" "$prefix/include"

# The optimiser's JavaScript needs acorn from Debian's node modules; configure scripts run
# their test programs under node, whose own fetch cannot read a .wasm from a path.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export CFLAGS="-O2"
export CXXFLAGS="-O2"

# Adds deb-src entries beside every Debian deb entry, when apt has none yet.
ensure_deb_src() {
    if apt-get source --print-uris zlib >/dev/null 2>&1; then return; fi
    if [[ $(id -u) -ne 0 ]]; then
        echo "apt has no deb-src entries; run this script as root once to add them" >&2
        exit 1
    fi
    local added=/etc/apt/sources.list.d/makeover-deb-src
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -e "$f" && "$f" != "$added.sources" ]] || continue
        grep -q 'debian\.org' "$f" || continue
        sed -n 's/^Types: deb$/Types: deb-src/; /^Types: deb-src$/,/^$/p' "$f"
    done >"$added.sources.tmp"
    if [[ -f /etc/apt/sources.list ]]; then
        grep -E '^deb .*debian\.org' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$added.list.tmp" || true
        [[ -s "$added.list.tmp" ]] && mv "$added.list.tmp" "$added.list" || rm -f "$added.list.tmp"
    fi
    if [[ -s "$added.sources.tmp" ]]; then mv "$added.sources.tmp" "$added.sources"; else rm -f "$added.sources.tmp"; fi
    apt-get update
}

# Fetches and unpacks one Debian source package; prints its folder.
fetch() {
    local package=$1
    local dir
    dir=$(find "$src" -maxdepth 1 -type d -name "$package-[0-9]*" | head -1)
    if [[ -z "$dir" ]]; then
        (cd "$src" && apt-get source -q "$package" >&2)
        dir=$(find "$src" -maxdepth 1 -type d -name "$package-[0-9]*" | head -1)
    fi
    [[ -n "$dir" ]] || { echo "apt-get source $package gave no folder" >&2; exit 1; }
    echo "$dir"
}

built() { [[ -f "$deps/$1.stamp" ]]; }
done_with() { touch "$deps/$1.stamp"; echo "web deps: $1 built"; }

cmake_build() {
    local name=$1 dir=$2
    shift 2
    rm -rf "$deps/build-$name"
    emcmake cmake -S "$dir" -B "$deps/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/$name.log"
    cmake --build "$deps/build-$name" -j "$jobs" >>"$deps/$name.log"
    cmake --install "$deps/build-$name" >>"$deps/$name.log"
}

ensure_deb_src

if ! built zlib; then
    # zlib's own configure: Debian's source drops a file its CMake build wants.
    dir=$(fetch zlib)
    rm -rf "$deps/build-zlib" && cp -r "$dir" "$deps/build-zlib"
    (cd "$deps/build-zlib" && emconfigure ./configure --static --prefix="$prefix" \
        && emmake make -j "$jobs" libz.a && emmake make install) >"$deps/zlib.log"
    done_with zlib
fi

if ! built libpng; then
    dir=$(fetch libpng1.6)
    cmake_build libpng "$dir" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$prefix/include" -DPNG_HARDWARE_OPTIMIZATIONS=OFF
    done_with libpng
fi

if ! built libspng; then
    # Its CMake trips over a static-only build, so the shared target stays on; only the
    # static library is used, through a .pc written here under the name the engine asks for.
    dir=$(fetch libspng)
    cmake_build libspng "$dir" -DSPNG_SHARED=ON -DSPNG_STATIC=ON -DBUILD_EXAMPLES=OFF \
        -DENABLE_OPT=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
    version=$(sed -n 's/^libspng (\([0-9.]*\).*/\1/p;q' "$dir/debian/changelog")
    cat >"$prefix/lib/pkgconfig/spng.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: spng
Description: PNG decoding and encoding library
Version: $version
Requires.private: zlib
Libs: -L\${libdir} -lspng_static
Cflags: -I\${includedir} -DSPNG_STATIC
EOF
    done_with libspng
fi

if ! built libjpeg-turbo; then
    dir=$(fetch libjpeg-turbo)
    cmake_build libjpeg-turbo "$dir" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF -DSIZE_T=4 -DUNSIGNED_LONG=4 -DCMAKE_INSTALL_LIBDIR="$prefix/lib"
    done_with libjpeg-turbo
fi

if ! built pugixml; then
    dir=$(fetch pugixml)
    cmake_build pugixml "$dir" -DPUGIXML_BUILD_TESTS=OFF -DCMAKE_INSTALL_LIBDIR=lib
    done_with pugixml
fi

if ! built nlohmann-json; then
    dir=$(fetch nlohmann-json3)
    cmake_build nlohmann-json "$dir" -DJSON_BuildTests=OFF -DJSON_Install=ON \
        -DCMAKE_INSTALL_DATADIR=share
    done_with nlohmann-json
fi

echo "web deps ready in $prefix"
