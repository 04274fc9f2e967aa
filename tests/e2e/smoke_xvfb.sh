#!/usr/bin/env bash
# Smoke test of the real binary in a real X window: tick "SaveToFile", name the capture file,
# click "Open" and "Start" with xdotool, and check the capture file against the simulator's.
# Every wait polls for what it waits for, with a deadline, and a missed deadline fails.
# Usage: smoke_xvfb.sh TRELVIK SIMULATOR [SCREENSHOT.png]
set -euo pipefail
app=$1 sim=$2 shot=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
need_tools Xvfb xdotool

start_xvfb
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$sim" --link "$XDG_CONFIG_HOME/trelvik/ports/COM1" --generate 300 --full-speed \
    --expect-capture "$work/expected.TXT" --log "$work/exchange.log" >"$work/sim.out" &
pids+=($!)
until_true 10 grep -q '^READY ' "$work/sim.out" || fail "the simulator never said READY"

"$app" >"$work/app.out" 2>&1 &
pids+=($!)
# Clicks go to the window only once it is mapped.
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Trelvik V1.02$' | head -n 1) || true
[ -n "$win" ] || fail "the main window did not appear"

click() {  # x y, in the window's client area; X delivers the clicks in order
    xdotool mousemove --window "$win" "$1" "$2" click 1
}
dialog_open() { xdotool search --onlyvisible --name 'Save' >/dev/null 2>&1; }
dialog_closed() { ! dialog_open; }
first_request_received() { grep -q ' HOST ' "$work/exchange.log" 2>/dev/null; }
capture_complete() { cmp -s "$work/capture.TXT" "$work/expected.TXT" 2>/dev/null; }

click 410 373  # SaveToFile
until_true 20 dialog_open || fail "the save dialog did not open"
dialog=$(xdotool search --onlyvisible --name 'Save' | head -n 1)
xdotool windowfocus --sync "$dialog"
xdotool type --delay 5 "$work/capture"
xdotool key Return
# A sanitizer build beside other tests can take seconds to take the Return and close.
until_true 60 dialog_closed || fail "the save dialog did not close within 60 s"
# The handler creates the file after the dialog has returned, so it may come a little later.
until_true 10 test -f "$work/capture.TXT" || fail "confirming the dialog created no capture file"
click 472 56   # Open
click 472 292  # Start
until_true 10 first_request_received || fail "the simulator received no request after Start"
until_true 30 capture_complete || true
[ -n "$shot" ] && import -window root "$shot" 2>/dev/null || true

capture_complete || { ls -la "$work"; fail "capture file differs from the simulator's records"; }
echo "capture file matches the simulator's records ($(stat -c %s "$work/capture.TXT") bytes)"

# Nothing of the program's own may appear beside the port links: no dialog history, no settings.
left=$(find "$XDG_CONFIG_HOME" -mindepth 1 ! -path "$XDG_CONFIG_HOME/trelvik" \
    ! -path "$XDG_CONFIG_HOME/trelvik/ports" ! -path "$XDG_CONFIG_HOME/trelvik/ports/*")
[ -z "$left" ] || fail "files left in XDG_CONFIG_HOME: $left"
echo "1 passed, 0 failed"
