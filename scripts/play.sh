#!/usr/bin/env bash
# Installs what is missing, builds and starts the game (build/ulvaro); its
# arguments go to the program (see build/ulvaro --help). Where the desktop
# program cannot be built, the headless simulator runs instead (default:
# patient --seconds 60).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DULVARO_SANITIZE=OFF

if [[ -x build/ulvaro ]]; then
    say "Starting build/ulvaro $*"
    exec build/ulvaro "$@"
elif [[ -x build/ulvaro-sim ]]; then
    (($# > 0)) || set -- patient --seconds 60
    say "Starting build/ulvaro-sim $*"
    exec build/ulvaro-sim "$@"
else
    say "Built, but neither build/ulvaro nor build/ulvaro-sim is there to start."
    exit 1
fi
