#!/usr/bin/env bash
# Installs what is missing, builds the normal, the Release and the sanitizer
# builds and runs every test in each, checks the install and the Debian
# package, runs the fuzz targets briefly, then builds and tests the browser
# build. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages
# Here a warning is an error; a player's plain build only warns.
# `build` has no build type, as a plain `cmake -S . -B build` (the project then picks RelWithDebInfo).
configure_and_build build -DCMAKE_BUILD_TYPE= -DULVARO_SANITIZE=OFF "${ULVARO_STRICT[@]}"
# -O3 inlines more and wakes other warnings; its tests take seconds, so they run there too.
configure_and_build build-release -DCMAKE_BUILD_TYPE=Release -DULVARO_SANITIZE=OFF "${ULVARO_STRICT[@]}"
# -O1 with line tables only: the sanitizers' reports keep their file and line, the build takes half as long.
configure_and_build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DULVARO_SANITIZE=ON -DULVARO_BENCH=OFF "${ULVARO_STRICT[@]}"

status=0
say "Testing build"
ctest --test-dir build --output-on-failure -j"$(nproc)" || status=1
# The install a player gets and the Debian package, from the normal build.
scripts/install-check.sh build || status=1
say "Testing build-release"
ctest --test-dir build-release --output-on-failure -j"$(nproc)" || status=1
say "Testing build-asan (AddressSanitizer + UndefinedBehaviorSanitizer)"
ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:strict_string_checks=1}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)" || status=1
# Every outside text the game reads, fed random bytes for a short while (clang, libFuzzer).
say "Fuzzing each target for ${ULVARO_FUZZ_SECONDS:-15} s"
scripts/fuzz.sh "${ULVARO_FUZZ_SECONDS:-15}" || status=1
# The same game built for the browser: its unit tests under node, the simulator's
# outputs against the desktop's, the page in headless Chromium (ULVARO_WEB=0 skips it).
if [[ ${ULVARO_WEB:-1} != 0 ]]; then
    say "The game in the browser"
    ULVARO_NATIVE_BUILD=build scripts/web.sh test || status=1
fi

if ((status == 0)); then say "All tests passed"; else say "Some tests FAILED"; fi
exit "$status"
