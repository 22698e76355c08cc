#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the power server's libFuzzer target with clang and runs it for a bounded time.
#
#   fuzz/run-fuzz.sh [SECONDS] [BUILD_DIR]      (defaults: 60 seconds, build/fuzz)
#
# Starts from the seeds in fuzz/corpus and the documents in tests/data (copied, so the checked-in seeds stay as they are) with the
# dictionary fuzz/study-design.dict. An input that takes more than 10 seconds counts as a hang. Exits non-zero
# when the fuzzer finds a crash, a hang, a leak or an answer outside the documented statuses. The input is
# written to BUILD_DIR/findings/ and kept in fuzz/corpus/ as regression-<kind>-<hash>, so that once it is
# committed with the fix every later run starts by replaying it (libFuzzer runs the whole corpus first).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build="${2:-build/fuzz}"
command -v clang++ >/dev/null || { echo "clang++ is missing: scripts/setup --bench" >&2; exit 1; }

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DSORVEX_FUZZ=ON -DSORVEX_BUILD_APP=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target sorvex-power-fuzz

corpus="$build/fuzz/corpus"
rm -rf "$build/findings"
mkdir -p "$corpus" "$build/findings"
cp fuzz/corpus/* tests/data/*.json "$corpus/"
status=0
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "$build/fuzz/sorvex-power-fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -dict=fuzz/study-design.dict -artifact_prefix="$build/findings/" -print_final_stats=1 \
    "$corpus" || status=$?
if [[ $status -ne 0 ]]; then
    shopt -s nullglob
    for finding in "$build/findings"/*; do
        cp "$finding" "fuzz/corpus/regression-$(basename "$finding")"
        echo "fuzzing found $(basename "$finding"): kept as fuzz/corpus/regression-$(basename "$finding")" >&2
    done
    exit "$status"
fi
