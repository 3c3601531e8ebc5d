#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# the unit, GUI and end-to-end tests, then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzzing run
# of the state restore.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
scripts/build.sh
scripts/with-xvfb.sh ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/with-xvfb.sh scripts/sanitize.sh
