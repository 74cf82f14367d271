#!/bin/sh
# The browser build's simulator as a program, for the native tests that run one
# (ULVARO_SIM_PROGRAM): node runs it on the real files, with the checkout's content.
root="$(cd "$(dirname "$0")/../.." && pwd)"
ULVARO_CONTENT_DIR="${ULVARO_CONTENT_DIR:-$root/content}" \
    exec node --no-experimental-fetch "$root/build-web/ulvaro-sim.js" "$@"
