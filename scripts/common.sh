# Shared by the scripts: the Debian 12 packages the project needs, and the build.
# shellcheck shell=bash

# Every Debian package the build, the tests and the game need; add new ones here.
ULVARO_PACKAGES=(
    cmake
    ninja-build
    g++
    pkg-config
    libsqlite3-dev
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    clang
    libclang-rt-14-dev
    libsdl2-dev
    libsdl2-image-dev
    libimgui-dev
    libstb-dev
    libgl-dev
    fonts-dejavu-core
    xvfb
    xauth
    librsvg2-bin
    desktop-file-utils
    appstream
    dpkg-dev
    groff-base
)

ULVARO_JOBS="${ULVARO_JOBS:-$(nproc)}"

# The developer scripts and CI build with warnings as errors; a plain build only warns.
ULVARO_STRICT=(-DULVARO_WERROR=ON)

say() { printf '==> %s\n' "$*"; }

# Installs the missing packages (as root directly, else with sudo).
ensure_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        say "dpkg-query not found: install these packages yourself: ${ULVARO_PACKAGES[*]}"
        return 0
    fi
    local missing=() p
    for p in "${ULVARO_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    if ((${#missing[@]} == 0)); then
        say "All packages present"
        return 0
    fi
    local sudo=()
    if ((EUID != 0)); then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "error: missing packages (${missing[*]}) and neither root nor sudo to install them" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    say "Installing missing packages: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
    local dir="$1"
    shift
    say "Configuring $dir ($*)"
    cmake -S . -B "$dir" -G Ninja "$@"
    say "Building $dir with $ULVARO_JOBS jobs"
    cmake --build "$dir" -j"$ULVARO_JOBS"
}
