#!/usr/bin/env bash
# Installs what running needs, builds the standalone program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
# Tests and benchmark off: their libraries are not needed to run.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_WITH_TESTS=OFF -DQUILLMERE_WITH_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target Quillmere_Standalone
exec build/plugin/Quillmere_artefacts/Release/Standalone/Quillmere "$@"
