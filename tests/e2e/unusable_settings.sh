#!/usr/bin/env bash
# Starts the real standalone program, as the settings file's owner, on settings
# files it cannot use: nested 30,000 levels deep (under the root, inside a
# VALUE, in a VALUE's text), a pipe, and a file its owner may not read (modes
# 000 and 200); then the deep one again in a folder where it cannot be moved.
# Each start must bring up the window and a message, quit on a close request,
# and leave the original where it is kept: moved aside under a name giving the
# reason and the time, byte for byte and mode for mode, or left in place.
# Root reads every file, so as root the program runs as nobody.
# Usage: unusable_settings.sh STANDALONE
# Exit 77 (skipped) when a tool is missing or nobody cannot reach the display.
here=$(cd "$(dirname "$0")" && pwd)
# A display of its own, without access control: on a shared one, windows of
# tests running at the same time make xdotool's searches fail now and then.
if [ -z "${QUILLMERE_OWN_DISPLAY:-}" ]; then
    QUILLMERE_OWN_DISPLAY=1 exec "$here/../../scripts/with-xvfb.sh" bash "$0" "$@"
fi
source "$here/e2e_lib.sh"
app=$1

for tool in xdotool xdpyinfo setpriv; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

e2e_init
unset JACK_DEFAULT_SERVER # no JACK here: keep clear of the JACK tests' server
config="$HOME/.config"
settings="$config/Quillmere.settings"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 755 "$E2E_DIR"
    "${as_user[@]}" xdpyinfo >/dev/null 2>&1 || { echo "skipped: nobody cannot open the display $DISPLAY"; exit 77; }
    if ! "${as_user[@]}" test -x "$app"; then
        cp "$app" "$E2E_DIR/Quillmere"
        app="$E2E_DIR/Quillmere"
    fi
fi

nested() { # levels
    printf '<a>%.0s' $(seq 1 "$1")
    printf '</a>%.0s' $(seq 1 "$1")
}
deep=$(nested 30000)
deep_text=$(printf '&lt;a&gt;%.0s' $(seq 1 30000))$(printf '&lt;/a&gt;%.0s' $(seq 1 30000))
header='<?xml version="1.0" encoding="UTF-8"?>'

# Each case: a name, the reason word in the kept file's name ("-" when it must
# stay in place), and the steps that make the file in $config.
make_case() {
    case $1 in
        deep-under-root) printf '%s\n<PROPERTIES>\n%s\n</PROPERTIES>\n' "$header" "$deep" >"$settings" ;;
        deep-in-value) printf '%s\n<PROPERTIES>\n  <VALUE name="audioSetup">%s</VALUE>\n</PROPERTIES>\n' "$header" "$deep" >"$settings" ;;
        deep-in-value-text) printf '%s\n<PROPERTIES>\n  <VALUE name="lastStateFile" val="%s"/>\n</PROPERTIES>\n' "$header" "$deep_text" >"$settings" ;;
        pipe) mkfifo "$settings" ;;
        mode-000 | mode-200)
            printf '%s\n<PROPERTIES>\n  <VALUE name="shouldMuteInput" val="0"/>\n</PROPERTIES>\n' "$header" >"$settings"
            chmod "${1#mode-}" "$settings"
            ;;
        deep-in-fixed-folder)
            make_case deep-under-root
            chmod 555 "$config"
            ;;
    esac
}
cases=(
    "deep-under-root unparsable"
    "deep-in-value unparsable"
    "deep-in-value-text unparsable"
    "pipe not-a-file"
    "mode-000 unreadable"
    "mode-200 unreadable"
    "deep-in-fixed-folder -"
)

# What a file is, for comparing the original with what was kept.
describe() {
    local mode sum
    mode=$(stat -c %a "$1")
    if [ -p "$1" ]; then
        echo "pipe $mode"
        return
    fi
    chmod u+r "$1" # the owner (not root) may not read it otherwise
    sum=$(sha256sum <"$1" | cut -d' ' -f1)
    chmod "$mode" "$1"
    echo "$(stat -c %F "$1") $mode $sum"
}

failed=0
fail() {
    echo "FAIL ($name): $*"
    failed=1
}

# Leaves the case's files removable by their owner.
tidy_home() {
    [ ! -d "$HOME" ] || chmod -R u+rwX "$HOME"
}

run_case() {
    tidy_home
    rm -rf "$HOME"
    mkdir -p "$config"
    make_case "$name"
    [ ${#as_user[@]} -eq 0 ] || chown -R 65534:65534 "$HOME"
    local before
    before=$(describe "$settings")

    "${as_user[@]}" "$app" >"$E2E_DIR/app.log" 2>&1 &
    E2E_APP_PID=$!
    E2E_PIDS+=($E2E_APP_PID)
    # --all: windows of this program with that name (xdotool's default is either).
    if ! e2e_wait_for "! kill -0 $E2E_APP_PID || xdotool search --all --pid $E2E_APP_PID --onlyvisible --name '^Quillmere\$'" 30; then
        fail "no window"
        return
    fi
    if ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
        wait "$E2E_APP_PID" && fail "the program ended at its start" || fail "the program ended with status $? at its start"
        return
    fi
    e2e_wait_for "xdotool search --all --pid $E2E_APP_PID --onlyvisible --name '^Settings not read\$'" 10 || fail "no message"
    e2e_quit_app || { fail "no quit on a close request"; return; }
    wait "$E2E_APP_PID" || fail "the program ended with status $?"

    local kept
    kept=$(find "$config" -maxdepth 1 -name 'Quillmere.settings.*')
    if [ "$reason" = - ]; then
        [ -z "$kept" ] || fail "moved although it could not be: $kept"
        kept=$settings
    elif [ "$(wc -l <<<"$kept")" -ne 1 ] || ! [[ "$(basename "$kept")" =~ ^Quillmere\.settings\.$reason-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}$ ]]; then
        fail "expected one file kept as Quillmere.settings.$reason-<time>, found: ${kept:-nothing};" \
            "the settings file is now '$(describe "$settings" 2>/dev/null || echo gone)', was '$before'"
        return
    fi
    [ "$(describe "$kept")" = "$before" ] || fail "kept file $kept is '$(describe "$kept")', was '$before'"
    echo "$name: kept as $(basename "$kept")"
}

for entry in "${cases[@]}"; do
    read -r name reason <<<"$entry"
    started=$SECONDS
    run_case
    echo "$name: $((SECONDS - started)) s"
done
tidy_home
[ "$failed" -eq 0 ] || exit 1
echo "${#cases[@]} passed"
