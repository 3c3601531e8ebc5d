#!/usr/bin/env bash
# Saves presets in the real standalone program as a user does (SAVE, a typed
# name, Return), on a virtual X server with a window manager and no
# compositor, and checks that the window shows itself again where the save
# dialog was, with no mouse movement after the dialog closed. Then types a
# name that is refused and checks the same for the message box that says so.
# Usage: save_dialog_repaint.sh PROGRAM OUTDIR (screenshots are kept there).
# Exit 77 (skipped) when the X server, the window manager or a tool is missing.
set -euo pipefail

program="$1"
out="$2"
mkdir -p "$out"

for tool in Xvfb openbox xdotool xprop import compare convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (packages xvfb, openbox, xdotool, x11-utils, imagemagick)"
        exit 77
    fi
done

work=$(mktemp -d /tmp/quillmere-save-dialog.XXXXXX)
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[$i]}" 2>/dev/null || true
        wait "${pids[$i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $2 seconds for the command $1 to succeed.
wait_for() {
    local deadline=$((SECONDS + $2))
    until eval "$1" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || { echo "timed out waiting for: $1"; return 1; }
        sleep 0.1
    done
}

# A display of its own, numbered by the server itself so that tests running at
# the same time never share one.
Xvfb -displayfd 3 -screen 0 1024x900x24 -noreset -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
wait_for "[ -s '$work/display' ]" 20
export DISPLAY=":$(head -n 1 "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager's check window comes first and its work area last, once
# it manages windows as it should: a window that comes up in between (which a
# busy machine makes likely) is framed, or shrunk to its smallest size.
wait_for "xprop -root _NET_WORKAREA | grep -q =" 20

export HOME="$work/home"
mkdir -p "$HOME"
"$program" >"$work/app.log" 2>&1 &
app=$!
pids+=($app)
wait_for "xdotool search --onlyvisible --name '^Quillmere\$'" 60 || { cat "$work/app.log"; exit 1; }
window=$(xdotool search --onlyvisible --name '^Quillmere$' | head -n 1)
sleep 2 # the first paint

# The editor (600 x 775 at full size) sits at the bottom of the window, between
# side borders as wide as the bottom one.
eval "$(xdotool getwindowgeometry --shell "$window")"
border=$(((WIDTH - 600) / 2))
editor_x=$((X + border))
editor_y=$((Y + HEIGHT - border - 775))
save_x=$((editor_x + 475))
save_y=$((editor_y + 761))

dialog_geometry() {
    local id
    id=$(xdotool search --onlyvisible --name "$1" | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/D_/')"
    # The part of the editor the dialog covered, above the preset row (whose text a save changes).
    local bottom=$((D_Y + D_HEIGHT < editor_y + 740 ? D_Y + D_HEIGHT : editor_y + 740))
    crop="${D_WIDTH}x$((bottom - D_Y))+${D_X}+${D_Y}"
}

# Pixels of the crop that differ between two screenshots.
differing() {
    convert "$1" -crop "$crop" +repage "$work/a.png"
    convert "$2" -crop "$crop" +repage "$work/b.png"
    local count
    count=$(compare -metric AE -fuzz 3% "$work/a.png" "$work/b.png" null: 2>&1 || true)
    [[ "$count" =~ ^[0-9]+$ ]] || { echo "compare gave no count: $count" >&2; exit 1; }
    echo "$count"
}

failed=0
check_repainted() { # what, the window without dialog, with it open, after it closed
    local open_diff after_diff
    open_diff=$(differing "$2" "$3")
    after_diff=$(differing "$2" "$4")
    echo "$1: $open_diff pixels differ while open, $after_diff after closing (crop $crop)"
    # The check means something only if the dialog was on the screen.
    if [ "$open_diff" -lt 20000 ]; then
        echo "FAIL: the $1 was not seen on the screen"
        failed=1
    elif [ "$after_diff" -gt 200 ]; then
        echo "FAIL: the $1's picture stayed on the screen after it closed"
        failed=1
    fi
}
# Screenshots into $1 until the crop differs from the window's own picture $2
# by at least the open threshold (mode open) or by no more than the closed one
# (mode closed), or $4 seconds have passed: a busy machine may draw late, but
# a picture that stays is still there when the time is up.
shoot_until() { # file, window picture, mode, seconds
    local deadline=$((SECONDS + $4)) diff
    while :; do
        import -window root "$1"
        diff=$(differing "$2" "$1")
        case $3 in
            open) [ "$diff" -ge 20000 ] && return ;;
            closed) [ "$diff" -le 200 ] && return ;;
        esac
        [ $SECONDS -lt $deadline ] || return 0
        sleep 0.2
    done
}

# The window as it looks with no dialog over it, once its first paint has
# settled (two screenshots alike).
import -window root "$out/window.png"
for _ in $(seq 1 20); do
    sleep 0.5
    import -window root "$work/again.png"
    [ "$(compare -metric AE "$out/window.png" "$work/again.png" null: 2>&1 || true)" = 0 ] && break
    mv "$work/again.png" "$out/window.png"
done

# Whether the picture stays is a race with the window manager (it did for half
# of the saves or more here), so it takes several saves to make a fault show.
for n in 1 2 3 4 5 6 7 8; do
    name="Saved $n"
    xdotool mousemove "$save_x" "$save_y" click 1
    wait_for "xdotool search --onlyvisible --name '^Enter file name to save\$'" 20
    sleep 0.3
    dialog_geometry '^Enter file name to save$'
    # The file name box sits 63 pixels above the dialog's bottom edge; below it,
    # once the dialog is gone, lies the pad, which has no hover look. The
    # pointer stays there from now on.
    xdotool mousemove $((D_X + D_WIDTH / 2)) $((D_Y + D_HEIGHT - 63)) click 1
    xdotool key ctrl+a
    xdotool type "$name"
    shoot_until "$out/open-$n.png" "$out/window.png" open 10
    xdotool key Return
    wait_for "! xdotool search --onlyvisible --name '^Enter file name to save\$'" 20
    wait_for "[ -f '$HOME/.config/Quillmere/User/$name.QuillmerePreset' ]" 10
    shoot_until "$out/after-$n.png" "$out/window.png" closed 3
    check_repainted "save dialog ($name)" "$out/window.png" "$out/open-$n.png" "$out/after-$n.png"
done

# A refused name: the message box says so, and goes as cleanly.
xdotool mousemove "$save_x" "$save_y" click 1
wait_for "xdotool search --onlyvisible --name '^Enter file name to save\$'" 20
sleep 0.5
dialog_geometry '^Enter file name to save$'
xdotool mousemove $((D_X + D_WIDTH / 2)) $((D_Y + D_HEIGHT - 63)) click 1
xdotool key ctrl+a
xdotool type "~refused"
xdotool key Return
wait_for "xdotool search --onlyvisible --name '^Preset not saved\$'" 20 || { echo "FAIL: no message box for a refused name"; exit 1; }
dialog_geometry '^Preset not saved$'
shoot_until "$out/open-refused.png" "$out/window.png" open 10
xdotool key Return
wait_for "! xdotool search --onlyvisible --name '^Preset not saved\$'" 20
shoot_until "$out/after-refused.png" "$out/window.png" closed 3
check_repainted "message box" "$out/window.png" "$out/open-refused.png" "$out/after-refused.png"

kill -0 "$app" 2>/dev/null || { echo "FAIL: the program ended"; cat "$work/app.log"; exit 1; }
[ "$failed" -eq 0 ] || exit 1
echo "the window showed itself again after every dialog"
