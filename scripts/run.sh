#!/usr/bin/env bash
# Installs what is missing, builds the standalone program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh --target Quillmere_Standalone
exec build/plugin/Quillmere_artefacts/Release/Standalone/Quillmere "$@"
