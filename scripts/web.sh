#!/usr/bin/env bash
# The game in the browser.
#   scripts/web.sh build   installs what is missing, builds the libraries once into a cache
#                          outside the checkout, then the game into build-web/
#   scripts/web.sh serve   serves build-web/ on http://127.0.0.1:${ULVARO_WEB_PORT:-8765}/
#   scripts/web.sh test    the unit tests under node, the simulator's outputs against the
#                          desktop build's, and the page in headless Chromium
# ULVARO_WEB_CACHE (default ${XDG_CACHE_HOME:-$HOME/.cache}/ulvaro-web) keeps the Debian
# sources of SDL2, SDL2_image, Dear ImGui, SQLite and GoogleTest and their web builds.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

CACHE="${ULVARO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ulvaro-web}"
PREFIX="$CACHE/prefix"
PORT="${ULVARO_WEB_PORT:-8765}"
WEB_PACKAGES=(emscripten chromium nodejs dpkg-dev make tcl fonts-dejavu-core libstb-dev gzip)
# The generated JS of emscripten 3.1.6 reads its files with fetch() once node offers it.
export NODE_PATH=/usr/share/nodejs
NODE=(node --no-experimental-fetch)

as_root() { if ((EUID == 0)); then "$@"; else sudo "$@"; fi; }

ensure_web_packages() {
    local missing=() p
    for p in "${WEB_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    command -v npm >/dev/null || missing+=(npm)
    # apt-get source needs the deb-src lines; add them only where none are set.
    if ! grep -rqs '^\(Types:.*deb-src\|deb-src \)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        say "Adding Debian's deb-src lines"
        as_root tee /etc/apt/sources.list.d/ulvaro-web-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
        missing+=(update)
    fi
    if ((${#missing[@]})); then
        say "Installing: ${missing[*]}"
        as_root env DEBIAN_FRONTEND=noninteractive apt-get update
        local install=()
        for p in "${missing[@]}"; do [[ $p == update ]] || install+=("$p"); done
        ((${#install[@]} == 0)) || as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${install[@]}"
    fi
}

# source_of PACKAGE: the unpacked Debian source of PACKAGE in the cache (fetched once).
source_of() {
    local pkg="$1" dir
    mkdir -p "$CACHE/src/$pkg"
    dir=$(find "$CACHE/src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)
    if [[ -z $dir ]]; then
        (cd "$CACHE/src/$pkg" && apt-get source -q "$pkg" >&2)
        dir=$(find "$CACHE/src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)
    fi
    echo "$dir"
}

cmake_dep() {
    local name="$1" src="$2"
    shift 2
    emcmake cmake -S "$src" -B "$CACHE/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" "$@" >"$CACHE/build/$name.log"
    cmake --build "$CACHE/build/$name" -j"$ULVARO_JOBS" >>"$CACHE/build/$name.log"
    cmake --install "$CACHE/build/$name" >>"$CACHE/build/$name.log"
}

# Each library once: a stamp per library and version says it is built.
build_deps() {
    mkdir -p "$CACHE/build" "$PREFIX/lib" "$PREFIX/include"
    local src stamp
    src=$(source_of libsdl2)
    stamp="$PREFIX/.$(basename "$src")"
    if [[ ! -e $stamp ]]; then
        say "Building $(basename "$src") for the web"
        cmake_dep sdl2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
        touch "$stamp"
    fi
    src=$(source_of libsdl2-image)
    stamp="$PREFIX/.$(basename "$src")"
    if [[ ! -e $stamp ]]; then
        say "Building $(basename "$src") for the web (SVG only, through its own nanosvg)"
        cmake_dep sdl2-image "$src" -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
            -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=OFF \
            -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
            -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
            -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
            -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
        touch "$stamp"
    fi
    src=$(source_of sqlite3)
    stamp="$PREFIX/.$(basename "$src")"
    if [[ ! -e $stamp ]]; then
        say "Building the $(basename "$src") amalgamation for the web"
        rm -rf "$CACHE/build/sqlite3" && mkdir -p "$CACHE/build/sqlite3"
        (cd "$CACHE/build/sqlite3" && "$src/configure" -q --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
        emcc -O2 -c "$CACHE/build/sqlite3/sqlite3.c" -o "$CACHE/build/sqlite3/sqlite3.o" \
            -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_FOREIGN_KEYS=0
        emar rcs "$PREFIX/lib/libsqlite3.a" "$CACHE/build/sqlite3/sqlite3.o"
        cp "$CACHE/build/sqlite3/sqlite3.h" "$CACHE/build/sqlite3/sqlite3ext.h" "$PREFIX/include/"
        touch "$stamp"
    fi
    src=$(source_of imgui)
    stamp="$PREFIX/.$(basename "$src")"
    if [[ ! -e $stamp ]]; then
        say "Building $(basename "$src") for the web (SDL2 and WebGL2 backends)"
        local out="$CACHE/build/imgui" f
        rm -rf "$out" && mkdir -p "$out" "$PREFIX/include/imgui/backends"
        for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
            em++ -O2 -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$src" -I"$PREFIX/include/SDL2" -c "$src/$f.cpp" \
                -o "$out/$(basename "$f").o"
        done
        emar rcs "$PREFIX/lib/libimgui.a" "$out"/*.o
        cp "$src"/*.h "$PREFIX/include/imgui/"
        cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3*.h "$PREFIX/include/imgui/backends/"
        touch "$stamp"
    fi
    src=$(source_of googletest)
    stamp="$PREFIX/.$(basename "$src")"
    if [[ ! -e $stamp ]]; then
        say "Building $(basename "$src") for the web"
        cmake_dep googletest "$src" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON
        touch "$stamp"
    fi
}

build_game() {
    say "Building the game for the web into build-web/"
    emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DULVARO_WEB_PREFIX="$PREFIX" \
        -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DULVARO_BENCH=OFF "${ULVARO_STRICT[@]}" "$@"
    cmake --build build-web -j"$ULVARO_JOBS"
}

if [[ ${ULVARO_WEB_DEPS_ONLY:-} ]]; then ensure_web_packages; build_deps; exit 0; fi
case "${1:-}" in
    build)
        shift
        ensure_web_packages
        build_deps
        build_game "$@"
        say "build-web/index.html is the game; scripts/web.sh serve shows it on http://127.0.0.1:$PORT/"
        ;;
    serve)
        [[ -e build-web/index.html ]] || { echo "error: no build-web/index.html: run scripts/web.sh build" >&2; exit 1; }
        say "Serving build-web/ on http://127.0.0.1:$PORT/ (Ctrl-C ends)"
        exec node scripts/web/serve.mjs build-web "$PORT"
        ;;
    test)
        shift
        ensure_web_packages
        build_deps
        build_game "$@"
        exec scripts/web/test.sh "$CACHE"
        ;;
    *)
        echo "usage: scripts/web.sh build|serve|test" >&2
        exit 2
        ;;
esac
