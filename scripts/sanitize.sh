#!/usr/bin/env bash
# Builds the unit tests and the state fuzz target with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, runs the unit tests, then
# fuzzes the state restore for a bounded time from a corpus of real states.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-sanitize
seconds=${FUZZ_SECONDS:-60}
# A build type of its own: light optimisation and line tables keep the
# instrumented build quick to compile and its reports readable.
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Sanitize \
    -DCMAKE_C_FLAGS_SANITIZE="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -gline-tables-only" \
    -DQUILLMERE_SANITIZE=ON -DQUILLMERE_FUZZ=ON -DQUILLMERE_WITH_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" -E '^(Standalone|FactoryPresets)'

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
i=0
for args in "" "bp=1" "mix=0 dk=100 algoa=11" "lpf=400 hpf=3600 mono=1 size=480x620" "vol=0.25 srr=0"; do
    # shellcheck disable=SC2086
    "$dir/tests/state_tool" write "$corpus/state-$i" $args
    i=$((i + 1))
done
"$dir/tests/state_fuzz" -timeout=10 -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$corpus" tests/fuzz/regressions
echo "state fuzzing: ${seconds}s without a finding"
