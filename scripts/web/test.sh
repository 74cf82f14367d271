#!/usr/bin/env bash
# The browser build's tests (scripts/web.sh test runs this after the build):
# the unit tests that can run under node, the simulator's tests (its identity
# outputs among them) with the browser build's simulator, and the page in
# headless Chromium. The last line is "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/../.."
source scripts/common.sh
CACHE="$1"
NATIVE="${ULVARO_NATIVE_BUILD:-build}"
export NODE_PATH="$CACHE/node/node_modules:/usr/share/nodejs"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/ulvaro-web-test.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0

# What a browser has no use for and node cannot do: other processes and
# threads (a second copy, a killed writer, xdg-open), pipes, devices, hard
# links, stderr captured by file descriptor, and file times set by hand.
NODE_CANNOT=(
    'SqliteStore.AnotherProgramsLockIsWaitedForABoundedTimeAndCannotCutIn'
    'SqliteStore.SecondRunningCopyIsRefusedByTheFileItself'
    'SqliteStore.KilledWriterLosesNoAcknowledgedWrite'
    'DesktopOpener.HandsTheAddressOverAsOneArgumentWithoutAShell'
    'Files.ReadsOnlyRegularFilesOfABoundedSize'
    'LogFile.FailuresAreNamedAndNeverStopTheGame'
    'LogFile.TheDataFolderLogIsOnlyItsOwnRegularFile'
    'OutputFile.DevicesArePassedThroughAndPlacesThatCannotBeWrittenAreNamed'
    'OutputFile.TheProgressFileIsRefusedByEveryName'
    'LogSinks.TerminalShowsItsLevelAndUpWhileTheTeeGetsEveryLine'
    'LocalGamesServiceTest.ScreenShowsAtMostItsLimitNewestFirstAndAnswersThePlayersChoice'
    'Sim*'
)
filter="-$(IFS=:; echo "${NODE_CANNOT[*]}")"

# gtest's own count of one program's run.
count() {
    local log="$1" p f
    p=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -n1)
    f=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below.*/\1/p' "$log" | tail -n1)
    if [[ -z $p && -z $f ]]; then f=1; fi  # it did not get as far as counting
    passed=$((passed + ${p:-0}))
    failed=$((failed + ${f:-0}))
    if [[ -n ${f:-} && ${f:-0} != 0 ]]; then grep -E '^\[  FAILED  \] [A-Za-z]' "$log" | sort -u; fi
}

say "Unit tests under node"
mkdir -p "$tmp/unit"
pids=()
for t in build-web/tests/test_*.js; do
    name=$(basename "$t" .js)
    ULVARO_TEST_TMP="$tmp/unit" node --no-experimental-fetch "$t" --gtest_color=no --gtest_filter="$filter" \
        >"$tmp/$name.log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
for t in build-web/tests/test_*.js; do count "$tmp/$(basename "$t" .js).log"; done
say "  $passed passed, $failed failed"

# The desktop's simulator tests, the identity outputs among them, running the browser build's simulator.
say "The simulator's tests with the browser build's simulator"
if [[ ! -x $NATIVE/tests/test_sim ]]; then
    configure_and_build "$NATIVE" -DULVARO_SANITIZE=OFF "${ULVARO_STRICT[@]}" >/dev/null
fi
cmake --build "$NATIVE" --target test_sim ulvaro-sim >/dev/null
shards=8
mkdir -p "$tmp/sim"
pids=()
for ((i = 0; i < shards; ++i)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i ULVARO_TEST_TMP="$tmp/sim" \
        ULVARO_SIM_PROGRAM="$PWD/scripts/web/sim-under-node.sh" \
        "$NATIVE/tests/test_sim" --gtest_color=no >"$tmp/sim-$i.log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
before=$((passed + failed))
for ((i = 0; i < shards; ++i)); do count "$tmp/sim-$i.log"; done
say "  $((passed + failed - before)) run"

say "The page in headless Chromium"
if [[ ! -d $CACHE/node/node_modules/puppeteer-core ]]; then
    mkdir -p "$CACHE/node"
    (cd "$CACHE/node" && npm install --no-audit --no-fund --silent puppeteer-core@24 >/dev/null)
fi
ULVARO_TEST_TMP="$tmp" node scripts/web/browser.cjs build-web | tee "$tmp/browser.log"
line=$(tail -n1 "$tmp/browser.log")
if [[ $line =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
    passed=$((passed + BASH_REMATCH[1]))
    failed=$((failed + BASH_REMATCH[2]))
else
    failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
((failed == 0))
