#!/usr/bin/env bash
# Pushes a known signal through the real standalone program on a JACK dummy
# device and checks the recorded output: with bypass on, and with the mix at 0,
# the output equals the input once the start-up fades are over.
# Usage: jack_passthrough.sh STANDALONE STATE_TOOL
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-noreset" bash "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/e2e_lib.sh"
app=$1
tool=$2

e2e_init
e2e_start_jack
jack_simple_client >"$E2E_DIR/source.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for "jack_lsp | grep -q '^jack_simple_client:output2'" 20

run_case() {
    local name=$1; shift
    e2e_write_settings "$("$tool" encode "$@")"
    e2e_start_app "$app"
    jack_connect jack_simple_client:output1 Quillmere:in_1
    jack_connect jack_simple_client:output2 Quillmere:in_2
    sleep 1 # past the fades of the first thousand frames and the smoothing
    jack_rec -f "$E2E_DIR/$name.wav" -d 2 -b 32 jack_simple_client:output1 jack_simple_client:output2 Quillmere:out_1 Quillmere:out_2 \
        >"$E2E_DIR/rec.log" 2>&1
    python3 "$here/compare_wav.py" "$E2E_DIR/$name.wav" "$name"
    e2e_quit_app
}

run_case bypass bp=1
run_case dry mix=0
echo "1 passed, 0 failed"
