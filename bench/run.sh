#!/usr/bin/env bash
# Builds the engine benchmark in Release and runs it (a few minutes); the
# report ends with a table of the ratios. Arguments go to the benchmark, for
# example --benchmark_filter='Engine/.*/48000'. BUILD_DIR picks the build
# folder (build-bench), JOBS the parallel compile jobs (all cores). The full
# results are also written to engine_bench.json in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build-bench}
scripts/setup.sh
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
if ! cmake --build "$dir" -j"${JOBS:-$(nproc)}" --target engine_bench >"$dir/engine_bench_build.log" 2>&1; then
    cat "$dir/engine_bench_build.log"
    exit 1
fi
exec "$dir/bench/engine_bench" --benchmark_out="$dir/engine_bench.json" --benchmark_out_format=json "$@"
