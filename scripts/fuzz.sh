#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs each for SECONDS
# (default 20) on its corpus; any crash or broken contract fails the run.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. scripts/fuzz.sh 3600 fuzz_script
# The working corpus grows in build-fuzz/corpus/, seeded from tests/fuzz/corpus/;
# a failing input is kept in build-fuzz/artifacts/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

seconds="${1:-20}"
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
    echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
    exit 2
fi

ensure_packages
configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DULVARO_FUZZ=ON -DULVARO_TESTS=OFF -DULVARO_BENCH=OFF "${ULVARO_STRICT[@]}"

targets=("$@")
if ((${#targets[@]} == 0)); then
    for exe in build-fuzz/fuzz/fuzz_*; do
        [[ -x "$exe" && -f "$exe" ]] && targets+=("$(basename "$exe")")
    done
fi

total_runs=0
total_crashes=0
for t in "${targets[@]}"; do
    exe="build-fuzz/fuzz/$t"
    [[ -x "$exe" ]] || { echo "error: no fuzz target $t" >&2; exit 2; }
    corpus="build-fuzz/corpus/$t"
    artifacts="build-fuzz/artifacts/$t"
    mkdir -p "$corpus" "$artifacts"
    seeds=()
    [[ -d "tests/fuzz/corpus/$t" ]] && seeds=("tests/fuzz/corpus/$t")
    say "Fuzzing $t for $seconds s"
    log="build-fuzz/$t.log"
    stamp="build-fuzz/$t.started"
    touch "$stamp"
    status=0
    ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}" \
        "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    crashes=$(find "$artifacts" -type f -newer "$stamp" | wc -l)
    if ((status != 0 && crashes == 0)); then crashes=1; fi
    if ((crashes > 0)); then
        tail -n 40 "$log" >&2
    fi
    printf '%s: %s executions, %d crashes\n' "$t" "${runs:-0}" "$crashes"
    total_runs=$((total_runs + ${runs:-0}))
    total_crashes=$((total_crashes + crashes))
done
printf 'fuzz: %d targets, %d executions, %d crashes\n' "${#targets[@]}" "$total_runs" "$total_crashes"
((total_crashes == 0))
