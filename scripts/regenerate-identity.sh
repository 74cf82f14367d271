#!/usr/bin/env bash
# Rewrites the simulator's committed outputs in tests/sim/identity/ from the
# code as it is: only after a change of behaviour made on purpose, whose
# commit then says why the outputs changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DULVARO_SANITIZE=OFF
say "Regenerating tests/sim/identity/"
ULVARO_IDENTITY_REGENERATE=1 ULVARO_TEST_TMP="$PWD/build/tests/tmp" \
    build/tests/test_sim --gtest_filter='SimIdentity.*'
git status --short tests/sim/identity/
