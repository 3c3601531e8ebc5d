#!/usr/bin/env bash
# Configures and builds everything (Release) in build/: the standalone
# program, the test programs and the benchmark. Arguments go to the build,
# for example --target editor_tests.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_WITH_TESTS=ON -DQUILLMERE_WITH_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)" "$@"
