#!/usr/bin/env bash
# Starts the real standalone program under a virtual X server, waits for its
# window, and keeps a screenshot of it. Usage: standalone_screenshot.sh PROGRAM OUT.png
# Exit 77 (skipped) when the X server or the screenshot tool is not installed.
set -euo pipefail

program="$1"
out="$2"

for tool in xvfb-run xwininfo import identify; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (packages xvfb, x11-utils, imagemagick)"
        exit 77
    fi
done

# Runs inside the X server: start the program, find its window, grab it.
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
set -euo pipefail
program="$1"
out="$2"
home=$(mktemp -d)
HOME="$home" "$program" >"$home/stdout.log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home"; }
trap cleanup EXIT

window=""
for _ in $(seq 1 150); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Quillmere"/ { print $1; exit }')
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "the program exited early"; cat "$home/stdout.log"; exit 1; }
    sleep 0.2
done
[ -n "$window" ] || { echo "no Quillmere window appeared"; exit 1; }

sleep 2 # let the first paint land
import -window "$window" "$out"
xwininfo -id "$window" | grep -E 'Width|Height'
INNER

# A server of its own, so no other test's window can be mistaken for ours. A
# second try covers a display number taken by a server starting at the same moment.
rm -f "$out"
for attempt in 1 2; do
    if xvfb-run -a -s "-screen 0 1024x900x24 -noreset" bash "$inner" "$program" "$out"; then
        break
    fi
    echo "attempt $attempt failed"
    [ "$attempt" -eq 2 ] && exit 1
done

size=$(identify -format '%w %h' "$out")
read -r width height <<<"$size"
echo "screenshot $out: $width x $height"
# The window holds the full 600 x 775 skin.
[ "$width" -ge 600 ] && [ "$height" -ge 775 ] || { echo "window smaller than the skin"; exit 1; }
# Something was drawn: not a single flat colour.
colours=$(identify -format '%k' "$out")
[ "$colours" -gt 50 ] || { echo "screenshot is nearly blank ($colours colours)"; exit 1; }
echo "standalone window screenshot ok"
