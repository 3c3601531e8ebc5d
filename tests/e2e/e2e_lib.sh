# Shared steps of the end-to-end tests: a private HOME, a private JACK server
# on the dummy driver, a display, and the standalone program started on it.
set -euo pipefail

e2e_init() {
    E2E_DIR=$(mktemp -d /tmp/quillmere-e2e.XXXXXX)
    export HOME="$E2E_DIR/home"
    mkdir -p "$HOME/.config"
    # One fixed server name: JACK reclaims a dead server's registry slot only
    # for the same name, so unique names would fill its eight slots over time.
    export JACK_DEFAULT_SERVER="quillmere-e2e"
    E2E_PIDS=()
    trap e2e_cleanup EXIT
    "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x11-atoms.sh"
}

e2e_cleanup() {
    local pid
    # Clients first, the server last, each given time to unregister cleanly.
    local i pid
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${E2E_PIDS[$i]}
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -rf "$E2E_DIR"
}

# Waits up to $2 seconds for the command $1 to succeed.
e2e_wait_for() {
    local deadline=$((SECONDS + $2))
    until eval "$1" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || { echo "timed out waiting for: $1" >&2; return 1; }
        sleep 0.2
    done
}

e2e_start_jack() {
    # With no JACK server running, registry entries and semaphores left by
    # killed servers are stale; clear them so the server can register.
    if ! pgrep -x jackd >/dev/null && ! pgrep -x jackdbus >/dev/null; then
        rm -f /dev/shm/jack-shm-registry /dev/shm/jack_sem.* 2>/dev/null || true
    fi
    jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$E2E_DIR/jackd.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_for "jack_lsp" 20
}

# Writes the standalone's settings: the JACK device, input not muted, and the
# given plug-in state (base-64) when there is one.
e2e_write_settings() {
    local state=${1:-}
    {
        echo '<?xml version="1.0" encoding="UTF-8"?>'
        echo '<PROPERTIES>'
        echo '  <VALUE name="audioSetup">'
        echo '    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"'
        echo '                 audioDeviceRate="48000.0" audioDeviceBufferSize="256" audioDeviceInChans="11"'
        echo '                 audioDeviceOutChans="11"/>'
        echo '  </VALUE>'
        echo '  <VALUE name="shouldMuteInput" val="0"/>'
        [ -n "$state" ] && echo "  <VALUE name=\"filterState\" val=\"$state\"/>"
        echo '</PROPERTIES>'
    } >"$HOME/.config/Quillmere.settings"
}

# Starts the standalone program; E2E_APP_PID holds its process id.
e2e_start_app() {
    "$1" >"$E2E_DIR/app.log" 2>&1 &
    E2E_APP_PID=$!
    E2E_PIDS+=($E2E_APP_PID)
    e2e_wait_for "jack_lsp | grep -q '^Quillmere:out_2'" 60
}

# Asks the program to quit as a user would (closing its window) and waits for it.
e2e_quit_app() {
    local wid
    # --all: the program's own window, not any of its windows (a message box) or another program's.
    wid=$(xdotool search --sync --all --pid "$E2E_APP_PID" --onlyvisible --name Quillmere 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] || { echo "no window to close" >&2; return 1; }
    # Under a heavy load the framework's shell now and then leaves a close
    # request unanswered (its own default application as well: half of the
    # starts under twelve busy loops); it answers the next one, so the request
    # is repeated every two seconds while the program runs.
    local deadline=$((SECONDS + 20)) next=0
    while kill -0 "$E2E_APP_PID" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || { echo "program did not quit" >&2; return 1; }
        if [ $SECONDS -ge $next ]; then
            /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "$wid" || true
            next=$((SECONDS + 2))
        fi
        sleep 0.2
    done
}
