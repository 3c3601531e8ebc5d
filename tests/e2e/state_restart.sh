#!/usr/bin/env bash
# Runs the real standalone program twice on a JACK dummy device. The first run
# changes parameters, the mono-input switch and the window size through the
# window and quits as a user would; the second run must start with the same
# state, which it saves again unchanged when it quits.
# Usage: state_restart.sh STANDALONE STATE_TOOL
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-noreset" bash "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
app=$1
tool=$2

saved_state() {
    sed -n 's/.*name="filterState" val="\([^"]*\)".*/\1/p' "$HOME/.config/Quillmere.settings"
}

# Clicks or drags at design coordinates of the 600 x 775 editor, which sits at
# the bottom of the window between equal side borders.
editor_origin() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    border=$(((WIDTH - $2) / 2))
    ox=$border
    oy=$((HEIGHT - border - $3))
}

e2e_init
e2e_start_jack
e2e_write_settings ""
e2e_start_app "$app"
wid=$(xdotool search --sync --pid "$E2E_APP_PID" --onlyvisible --name Quillmere | head -n 1)
sleep 1
editor_origin "$wid" 600 775
xdotool mousemove --window "$wid" $((ox + 62)) $((oy + 25)) click 1       # BYPASS
xdotool mousemove --window "$wid" $((ox + 137)) $((oy + 25)) click 1      # MONO IN
xdotool mousemove --window "$wid" $((ox + 300)) $((oy + 150)) mousedown 1 # DECAY knob
for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$wid" $((ox + 300)) $((oy + 150 - 10 * step))
    sleep 0.05
done
xdotool mouseup 1
sleep 0.3
xdotool windowsize "$wid" $((WIDTH - 120)) $((HEIGHT - 155)) # editor 480 x 620
sleep 1
e2e_quit_app
first=$(saved_state)
[ -n "$first" ] || { echo "the first run saved no state"; exit 1; }
"$tool" decode "$first" >"$E2E_DIR/first.xml"
cat "$E2E_DIR/first.xml"

expect() {
    grep -q "$1" "$E2E_DIR/first.xml" || { echo "first run: expected $1"; exit 1; }
}
expect '<PARAM id="bp" value="1.0"/>'
expect 'monoInState="1"'
expect 'sizeX="480" sizeY="620"'
expect 'changed="1"'
grep -q '<PARAM id="dk" value="50.0"/>' "$E2E_DIR/first.xml" && { echo "first run: DECAY did not change"; exit 1; }

e2e_start_app "$app"
wid=$(xdotool search --sync --pid "$E2E_APP_PID" --onlyvisible --name Quillmere | head -n 1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "second run window: ${WIDTH}x${HEIGHT}"
e2e_quit_app
second=$(saved_state)
"$tool" decode "$second" >"$E2E_DIR/second.xml"
diff "$E2E_DIR/first.xml" "$E2E_DIR/second.xml" || { echo "the second run did not start with the saved state"; exit 1; }
echo "1 passed, 0 failed"
