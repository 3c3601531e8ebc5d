#!/usr/bin/env bash
# Runs a command with a private virtual X display (for GUI tests and the
# standalone program on machines without a screen).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
"$here/x11-atoms.sh"
"$@"
