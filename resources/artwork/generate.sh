#!/usr/bin/env bash
# Builds the artwork generator and redraws every editor image into
# resources/images/. Usage: generate.sh [build folder]   (default: build-artwork
# at the top of the repository). The images come out byte-identical on every run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build-artwork}"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel 2
"$build/DrawArtwork_artefacts/Release/DrawArtwork" "$repo/resources/images"
